// The update window winupd, shared by the update's own files.
#pragma once
#include <string>

namespace mail {
class HttpClient;
}

namespace update::detail {

constexpr const char* kWindow = "winupd";

// lab1, the status line, made visible at once.
void Status(const std::string& text);
void Detail(const std::string& text);  // lab2
// "Da" and "Ne" (offer) or "Ok" alone.
void ShowOffer(bool offer);
void HideButtons();
// "Da" can be pressed (not while its download runs).
void EnableDa(bool enabled);

// One exchange with the server at a time (the version check or the download). An Exchange
// begun while another runs has not begun: the caller does nothing.
class Exchange {
 public:
  Exchange();
  ~Exchange();
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;
  bool Began() const { return began_; }

 private:
  bool began_;
};

// winupd's release: cancels the exchange under way, whose connection is closed at once;
// nothing that follows it is installed. Cancelled() tells the exchange.
void WindowClosed();
bool Cancelled();
// The connection that closing the window closes, for the life of this object.
class Watched {
 public:
  explicit Watched(mail::HttpClient& client);
  ~Watched();
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;
};

void SchedulerOff();
void SchedulerOn();

// A file of the program's folder, and the update's line in backup.log.
std::string InFolder(const std::string& name);
void Log(const std::string& text);

// Size in bytes, 0 when the file does not exist.
long long FileSize(const std::string& path);
void Delete(const std::string& path);

}  // namespace update::detail
