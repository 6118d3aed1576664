// Windows-1250 text, the program's own encoding, and its one bridge to UTF-16.
#pragma once
#include <string>
#include <string_view>

namespace kit {

// Windows-1250 bytes to UTF-16 for the W API, and back. Narrow puts "?" or a look-alike
// letter (best fit) for a character Windows-1250 lacks: for texts that are shown or were
// checked with Unmappable, never for a name read from disk (NarrowName).
std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);
// A name read from disk (file, folder, process image) in Windows-1250. True when it converts
// exactly. False when a character has no Windows-1250 form: `out` then shows the name with
// "?" for each such character, which no real name holds, so it is never taken for another.
bool NarrowName(std::wstring_view name, std::string& out);
// The characters of `chars` as "U+00F8" (surrogate pairs as one), `separator` between them.
std::string CodePoints(std::wstring_view chars, const char* separator);
// The characters of a UTF-16 text that Windows-1250 cannot hold (each once, in the order
// they come; a surrogate pair as one): Narrow would put "?" or a look-alike letter in their
// place, so a name with any of them names something else once converted.
std::wstring Unmappable(std::wstring_view text);
// Another code page (852 for the archiver's console, the machine's ANSI page, UTF-8) to
// UTF-16, and back: a character the page lacks becomes what Windows puts in its place.
std::wstring WideFrom(std::string_view text, unsigned codePage);
std::string NarrowTo(std::wstring_view text, unsigned codePage);
// UTF-16 in a single-byte or double-byte page with no best fit; false when a character has
// no form there. Not for UTF-8, which holds every character.
bool NarrowExact(std::wstring_view text, unsigned codePage, std::string& out);

// Case rules of the Croatian Windows-1250 letters, whatever the machine's ANSI page.
std::string Upper(std::string_view text);
std::string Lower(std::string_view text);
bool EqualNoCase(std::string_view a, std::string_view b);

// The program's one trim: blanks only, as the settings and report treat them, unless the
// caller names other characters too (" \t\r\n" for a line read from a file or a window).
std::string_view TrimView(std::string_view text, std::string_view blanks = " ");
std::string TrimRight(std::string_view text, std::string_view blanks = " ");
std::string TrimLeft(std::string_view text, std::string_view blanks = " ");
std::string Trim(std::string_view text, std::string_view blanks = " ");

// Numeric value of a leading decimal number ("12abc" is 12, "abc" is 0), never throws.
long long ToNumber(std::string_view text);

}  // namespace kit
