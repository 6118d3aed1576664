// Online update: the version check, the verified download of the new program file and the
// self-replacing batch. The one public header of src/update. The update includes no header
// of src/app: app binds the scheduler switches it calls (BindApp).
//
// The new program file is installed only when its detached signature verifies: ECDSA P-256
// over the SHA-256 of the file, DER-encoded (as "openssl dgst -sha256 -sign" writes it),
// fetched from the download path + ".sig", checked against the public key the program
// carries. Every file of the update lies in the program's folder.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace update {

// What the update asks of the program around it.
struct AppHooks {
  std::function<void()> ZAUSTAVI;  // scheduler off
  std::function<void()> POKRENI;   // scheduler on
};
void BindApp(AppHooks hooks);

// Paths on the update host and the local files, in the program's folder.
constexpr const char* kVersionPath = "/UPDATE/BACKUP/RAR/BACKUP.HTML";
constexpr const char* kProgramPath = "/UPDATE/BACKUP/BACKUP.NEW";
constexpr const char* kSignaturePath = "/UPDATE/BACKUP/BACKUP.NEW.sig";
constexpr const char* kVersionFile = "VERZIJA.TXT";
constexpr const char* kProgramFile = "BACKUP.NEW";
constexpr const char* kSignatureFile = "BACKUP.SIG";
constexpr const char* kBatchFile = "updbck.bat";
// What updbck.bat did, one word: installed, no BACKUP.NEW found, or the files not swapped.
constexpr const char* kBatchResultFile = "updbck.txt";
constexpr const char* kBatchInstalled = "OK";
constexpr const char* kBatchNoFile = "NEMA";
constexpr const char* kBatchNotSwapped = "NIJE";

// The About window's Update button: writes updbck.bat and shows winupd, whose on-init is
// CHECKUPDATE; returns when winupd is closed.
void UPDATE();
// At start-up: removes the batch an update left beside the program and writes in
// backup.log what that batch did, so the program it started says why an update was not
// installed.
void AtStartUp();
// Asks the server for its version file and offers the update or says there is none.
void CHECKUPDATE();
// Downloads the new program file and its signature, checks size and signature, then starts
// updbck.bat and releases the main window; any failure is shown in winupd and the program
// goes on.
void STARTUPDATE();
// Fetches one path from the host and writes the reply's body into `localFile`; the status
// line and progress go to winupd's lab1.
void GETFILEFROMINET(const std::string& host, int port, const std::string& path,
                     const std::string& localFile);

// The version file: line 1 the server's version, line 2 the size ("0" when empty or
// longer than 12 characters).
struct ServerVersion {
  std::string version;
  std::string size;
};
ServerVersion ParseVersionFile(const std::string& text);
// The update is offered for another version of fewer than 5 characters with a size.
bool OffersUpdate(const ServerVersion& server, const std::string& ownVersion);

// The lines of updbck.bat for a program folder; `pauses` is the ping count of each wait
// (about one second less than that; 0: 4, or what a test set).
std::vector<std::string> BatchLines(const std::string& programFolder, int pauses = 0);
// Tests make the batch's waits short.
void SetBatchPauses(int pauses);

// ---- signature ----
// An uncompressed P-256 public key: X then Y, 32 bytes each, big-endian.
using PublicKey = std::string;
// The key the program carries (the release signing key's public half).
const PublicKey& ShippedKey();
// The key in use; tests set their own ("" back to the shipped one).
void SetPublicKey(const PublicKey& key);
const PublicKey& CurrentKey();

enum class Verdict { Good, NoSignature, BadSignature, Unreadable };
// Checks the DER signature in `signatureFile` of the file's bytes against the key.
Verdict VerifyFile(const std::string& file, const std::string& signatureFile, const PublicKey& key);
// The same over bytes in memory.
Verdict VerifyBytes(const std::string& data, const std::string& derSignature, const PublicKey& key);

}  // namespace update
