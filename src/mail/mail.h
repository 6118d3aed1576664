// Mail and result notice: the report mail and the test mail over SMTP, the mail body page,
// the connectivity probe, the result notice, and the HTTP/1.0 client of the update.
// Text is Windows-1250 throughout.
#pragma once
#include <memory>
#include <optional>
#include <string>

namespace mail {

// ---- hosts and time-outs ----

struct Endpoint {
  std::string host;
  int port = 80;
};

// Fixed addresses of the program: the probe host and the update host, which also takes
// the result notice. Both default to port 80.
constexpr const char* kProbeHost = "www.msftconnecttest.com";
constexpr const char* kUpdateHost = "update.backup.example.net";

// An administrator's own update server: the string value UpdateHost ("host" or
// "host:port") of this key under HKEY_LOCAL_MACHINE.
constexpr const char* kUpdateHostKey = "SOFTWARE\\KDX Backup";
constexpr const char* kUpdateHostValue = "UpdateHost";

// The probe and update endpoints in use: the defaults above, the update endpoint the
// registry value above when it holds a host; a test (or the test build's switches) sets
// its own peers over both.
Endpoint ProbeHost();
Endpoint UpdateHost();
void SetProbeHost(const Endpoint& endpoint);
void SetUpdateHost(const Endpoint& endpoint);
// "host" or "host:port": port 80 unless the text after the last ':' is a port in range;
// nothing when no host is named.
std::optional<Endpoint> ParseEndpoint(const std::string& text);

// Every connection attempt and every wait for a server is bounded; running out is a
// failure like any other. Tests shorten them.
struct Timeouts {
  unsigned connectMs = 30000;  // one connection attempt
  // One SMTP reply with all its lines, one send, and the whole result notice (connect,
  // request and reply).
  unsigned replyMs = 60000;
  // The whole exchange of one HttpClient, from Connect to the reply's last byte: long
  // enough for the new program file on a slow line.
  unsigned transferMs = 600000;
};
void SetTimeouts(const Timeouts& timeouts);
Timeouts GetTimeouts();

// ---- values of the main window that the routines take ----

// The target-folder and name-pattern boxes of Win1 (T_gdje, Textnaziv), as typed.
struct DayReport {
  std::string target;
  std::string name;
  std::string file;  // the report itself, when a run knows where it keeps it
};
// The day's report file: `file` when set, else the run's report of the target and name
// (settings::BackupNamesOf, the short name when the name is refused) + ".html"; "" when no
// target is set.
std::string DayReportPath(const DayReport& report);

// The Mail page's boxes, as typed.
struct MailPage {
  std::string server, port, user, pass, from, to, subject, clientNumber;
};

// ---- the routines ----

// The mail body page for a status (1 OK, 2 incomplete, 3 faulty, 4 test mail) and an
// optional paragraph; every line ends in CR LF.
std::string LOGSTRING(int status = 1, const std::string& text = "");

// Opens a TCP connection to the probe host. When none can be opened, notes it in the
// open run report (reporting::HTMARCH) or else in the day's report, and returns false.
bool ISINTERNET(const DayReport& report);

// Writes a note (date and time, the version, then `text`) where the probe writes its own:
// into the open run report, else at the end of the day's report (created when missing).
void NoteInDayReport(const DayReport& report, const std::string& text);

// Sends the report mail to the recipients of the mail settings (settings::Settings()),
// after the probe; shows its own 10-second boxes on failure; true when the server took
// the mail. Rewrites From and To of the record with their cleaned forms.
bool SALJIMAIL(const DayReport& report, const std::string& attachment, bool flag = false,
               const std::string& text = "", int status = 1, const std::string& extraHtml = "");

// Takes the Mail page's values into the record (memory only), checks them and sends the
// test mail; with no connection a box says so, naming the probe host tried. A call while
// one is under way (its waits let clicks through) does nothing.
void TESTMAIL(const MailPage& page, const DayReport& report);

// Tells the update host how the run ended (1 "D", 2 "P", 3 "N") for the client number
// Trelvanka, after the probe; logs every step to backup.log; true when the server's reply
// says "DA" after the tag <BACKUP>. When it returns false and `why` is given, *why says
// why the notice did not reach the server (backup.log's words, no diacritics).
bool DOWNLOAD(const DayReport& report, bool showError = false, int result = 1, std::string* why = nullptr);

// The test mail of the Mail page's button, reading the values from the controls of Win1
// (win1_values.cpp).
void TESTMAIL();

// ---- HTTP/1.0 ----

struct HttpReply {
  bool ok = false;      // a status line was read and the server ended the reply itself
                        // (not a failed connection, a wait run out or the limit reached)
  int status = 0;       // the status code of the status line
  std::string headers;  // the header lines as received, status line included
  std::string body;     // everything after the empty line, as received
  std::string raw;      // the whole reply
};

class Socket;

// The update's HTTP/1.0 client, in the steps its window shows one by one: connect, one GET,
// close. Every wait is bounded by the time-outs above and lets window events run. One
// connection each, not copied.
class HttpClient {
 public:
  HttpClient();
  ~HttpClient();

  // Opens the TCP connection; false when none could be opened. The exchange's one deadline
  // (Timeouts::transferMs) starts here.
  bool Connect(const Endpoint& server);
  // "GET path HTTP/1.0" with Host and User-Agent headers (UserAgent()); reads the whole
  // reply until the server closes (or until `limit` bytes, or the deadline comes).
  HttpReply Get(const std::string& path, size_t limit = 64 * 1024 * 1024);
  // Closes the connection; false when the system could not close it (or none was open).
  bool Close();

 private:
  std::unique_ptr<Socket> socket_;
  Endpoint server_;
  unsigned long long deadline_ = 0;
};

// "KDX Backup/" + the program's version.
std::string UserAgent();

// Percent-encodes every byte but the unreserved ones (letters, digits, "-", ".", "_", "~").
std::string PercentEncode(const std::string& text);

}  // namespace mail
