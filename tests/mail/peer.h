// A test peer: one of the Python servers of tests/peers, run by Debian's interpreter on
// 127.0.0.1 for the life of the object, talking to the test through files of its own
// work folder.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "testsupport.h"

namespace peers {

// One record of a peer's file: key and value (bytes as the peer saw them).
using Field = std::pair<std::string, std::string>;

struct Record {
  std::vector<Field> fields;
  std::string Get(const std::string& key) const;  // the first value, "" when missing
  std::vector<std::string> All(const std::string& key) const;
  bool Has(const std::string& key) const;
};

class Peer {
 public:
  // `script` is a file name of tests/peers; waits until the peer listens.
  explicit Peer(const std::string& script);
  ~Peer();
  bool Started() const { return !ports_.empty(); }
  int Port(const std::string& name) const;
  // Behaviour read by the peer at every connection: "key=value" lines.
  void Configure(const std::string& config);
  void WriteFile(const std::string& name, const std::string& bytes);
  // The records of one of the peer's files; `split` starts a new record at that key
  // (empty: one record with every line). Clear() forgets what was recorded.
  std::vector<Record> Records(const std::string& file, const std::string& split = "") const;
  void Clear();

 private:
  testsupport::TempDir dir_;
  std::vector<std::pair<std::string, int>> ports_;
};

// A port of 127.0.0.1 where nothing listens: a connection there is refused at once.
int ClosedPort();

}  // namespace peers
