/*
 * Runs one Python peer script through the Unix interpreter that Wine exposes and learns its ports
 * from a file the script writes into a temporary work folder. Configuration and recorded traffic
 * pass through further files in that folder, and Records parses them as lines of a key and a
 * hex-encoded value. ClosedPort gives a loopback port with no listener, for failure tests.
 */
#include "peer.h"

#include <winsock2.h>

#include <windows.h>

#include "kit/kit.h"

namespace peers {

namespace {

// Only digits and lowercase a to f are read; any other character counts as 0.
int FromHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// Each pair of hex digits becomes one byte, e.g. "4a" gives 4*16+10 = 74; a trailing odd digit is
// dropped.
std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(FromHex(hex[i]) * 16 + FromHex(hex[i + 1])));
  return out;
}

}  // namespace

std::string Record::Get(const std::string& key) const {
  for (const Field& f : fields) {
    if (f.first == key) return f.second;
  }
  return {};
}

std::vector<std::string> Record::All(const std::string& key) const {
  std::vector<std::string> out;
  for (const Field& f : fields) {
    if (f.first == key) out.push_back(f.second);
  }
  return out;
}

bool Record::Has(const std::string& key) const {
  for (const Field& f : fields) {
    if (f.first == key) return true;
  }
  return false;
}

Peer::Peer(const std::string& script) {
  std::wstring cmd = L"Z:\\usr\\bin\\python3 " + kit::Wide(std::string(PEERS_DIR) + "/" + script) +
                     L" \"" + kit::Wide(testsupport::WineUnixPath(dir_.path())) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Wine runs a Unix program directly; it hands back no process handle, so the peer ends
  // itself when its work folder goes or the stop file appears.
  if (!CreateProcessW(L"Z:\\usr\\bin\\python3", cmd.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
    return;
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  // Polls up to 200 times at 50 ms, about 10 s; if the ports file never appears, ports_ stays
  // empty and Started() is false.
  for (int i = 0; i < 200 && ports_.empty(); ++i) {
    std::string text = testsupport::ReadFile(dir_ / "ports");
    size_t at = 0;
    // Only lines ending in a newline are read, so a line still being written waits for a later
    // pass.
    for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
      std::string line = text.substr(at, nl - at);
      size_t eq = line.find('=');
      if (eq != std::string::npos)
        ports_.emplace_back(line.substr(0, eq), static_cast<int>(kit::ToNumber(line.substr(eq + 1))));
    }
    if (ports_.empty()) Sleep(50);
  }
}

Peer::~Peer() { testsupport::WriteFile(dir_ / "stop", ""); }

int Peer::Port(const std::string& name) const {
  for (const auto& [n, p] : ports_) {
    if (n == name) return p;
  }
  return 0;
}

void Peer::Configure(const std::string& config) { WriteFile("config", config); }

// Writing under a .tmp name and then renaming over the target keeps the peer from reading a partly
// written file.
void Peer::WriteFile(const std::string& name, const std::string& bytes) {
  testsupport::WriteFile(dir_ / (name + ".tmp"), bytes);
  MoveFileExW(kit::Wide(dir_ / (name + ".tmp")).c_str(), kit::Wide(dir_ / name).c_str(),
              MOVEFILE_REPLACE_EXISTING);
}

std::vector<Record> Peer::Records(const std::string& file, const std::string& split) const {
  std::vector<Record> out;
  // Without a split key one record exists up front, so out.back() below is always valid and every
  // line lands in it.
  if (split.empty()) out.emplace_back();
  std::string text = testsupport::ReadFile(dir_ / file);
  size_t at = 0;
  for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
    std::string line = text.substr(at, nl - at);
    size_t blank = line.find(' ');
    std::string key = line.substr(0, blank);
    std::string value = blank == std::string::npos ? "" : Unhex(line.substr(blank + 1));
    // Each line whose key equals the split key starts a record, and lines before the first one
    // start their own; e.g. "begin", "rcpt", "begin" gives two records.
    if (!split.empty() && (key == split || out.empty())) out.emplace_back();
    out.back().fields.emplace_back(key, value);
  }
  return out;
}

void Peer::Clear() {
  // Deleting a file that is not there just fails and is ignored, so Clear works before anything
  // was recorded.
  for (const char* name : {"events", "received", "requests"})
    DeleteFileW(kit::Wide(dir_ / name).c_str());
}

int ClosedPort() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 in the zeroed address lets the system pick a free port; once the socket is closed
  // nothing listens there.
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  int size = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
  closesocket(s);
  return ntohs(a.sin_port);
}

}  // namespace peers
