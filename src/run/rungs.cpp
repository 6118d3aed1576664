// The archiver's exit codes and their texts: the one table that the packing batch's rungs
// are written from.
#include "run/stages.h"

namespace run {

const std::vector<Rung>& Rungs() {
  static const std::vector<Rung> rungs = {
      {255, "er255", "Winrar:Korisnik prekinuo backup"},
      {9, "er9", "Winrar:Nije moguće zapisati rar"},
      {8, "er8", "Winrar:Nema dovoljno memorije"},
      {7, "er7", "Winrar:Krivi parametar"},
      {6, "er6", "Winrar: Nije mogao otvoriti datoteku"},
      {5, "er5", "Winrar:Greška u zapisivanju"},
      {4, "er4", "Winrar:Attempt to modify a locked archive"},
      {3, "er3", "Winrar:CRC greška"},
      {2, "er2", "Winrar:A fatal error occurred."},
      {1, "er1", "Winrar:Warning. Non fatal error(s) occurred."},
      {0, "er0", "Winrar:Nema grešaka"},
  };
  return rungs;
}

std::string RungText(int exitCode) {
  for (const Rung& r : Rungs())
    if (exitCode >= r.code) return r.text;
  return {};
}

}  // namespace run
