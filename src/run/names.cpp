#include "run/names.h"

#include <vector>

#include "kit/text.h"
#include "settings/helpers.h"

namespace run {

namespace {

std::vector<std::string> Parts(const std::string& path) {
  std::vector<std::string> parts(1);
  for (char c : path) {
    if (c == '\\' || c == '/')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// "..", and any part of dots and blanks only: Windows drops a part's trailing dots and
// blanks, so "... " climbs as ".." does.
bool Climbs(const std::string& part) {
  return part.find('.') != std::string::npos && part.find_first_not_of(". ") == std::string::npos;
}

bool LeavesFolder(const std::string& name) {
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) return true;  // a root
  if (name.find(':') != std::string::npos) return true;                  // a drive (or a stream)
  for (const std::string& part : Parts(name))
    if (Climbs(part)) return true;
  return false;
}

// The name's last part when it can stand alone in the folder, else "Backup".
std::string SafeName(const std::string& name) {
  const std::vector<std::string> parts = Parts(name);
  const std::string last = kit::Trim(parts.back());
  const bool usable = !last.empty() && !Climbs(last) && last.find(':') == std::string::npos &&
                      last.size() + 40 <= kLongestPart;  // room for ".ranije-…" and ".html"
  return usable ? last : "Backup";
}

}  // namespace

RunNames NamesOf(const std::string& targetText, const std::string& nameText) {
  const std::string folder = settings::DDMMGG(kit::Trim(targetText));
  const std::string name = settings::DDMMGG(kit::Trim(nameText));
  RunNames n{folder + "\\" + name, {}, folder + "\\" + SafeName(name)};
  if (LeavesFolder(name)) {
    n.problem = "Naziv backupa " + Shown(name) + " izlazi iz odredišta.";
  } else {
    bool tooLong = n.base.size() + 5 > kLongestPath;
    for (const std::string& part : Parts(name + ".html")) tooLong = tooLong || part.size() > kLongestPart;
    if (tooLong) n.problem = "Arhiva " + Shown(n.base + ".rar") + " se ne može predati arhiveru (putanja je preduga).";
  }
  if (!n.problem.empty()) n.base = n.shortBase;
  return n;
}

std::string Shown(const std::string& path) {
  constexpr size_t kHead = 120, kTail = 60;
  if (path.size() <= kHead + kTail + 3) return path;
  return path.substr(0, kHead) + "..." + path.substr(path.size() - kTail);
}

}  // namespace run
