/*
 * Provides bounded operations on C strings of up to kMaxTextLength characters plus a terminator,
 * in buffers the caller owns. Most routines measure their text with StrLength, which stops at that
 * limit, and many then edit in place. Where a caseFlag is taken, zero ignores the case of ASCII
 * letters and any other value compares exactly; Fold applies that rule for comparing, searching
 * and wildcards. CleanFileName and RandomName are built from the simpler routines.
 */
#include "kernel/text/Text.h"

#include <cstring>
#include <iterator>

#include "kernel/bytes/Random.h"

namespace velto {

// While this is 0, CleanFileName capitalises the words of a name; any other value leaves its
// letters as they are.
std::int32_t PlatformKeepsCase = 0;

namespace {

int ClampLength(int n) { return n < 0 ? 0 : (n > kMaxTextLength ? kMaxTextLength : n); }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char Fold(char c, std::int32_t caseFlag) { return caseFlag != 0 ? c : UpperChar(c); }

// Copies at most 255 characters into `destination` and terminates it.
void CopyBounded(const char* source, char* destination) {
  const int length = StrLength(source);
  // The move tolerates overlap, which CleanFileName's callers may cause by passing related
  // buffers.
  std::memmove(destination, source, static_cast<std::size_t>(length));
  destination[length] = 0;
}

// Removes the character at `index` from a text of `length` characters.
void EraseAt(char* text, int index, int length) {
  // The count of length - index bytes includes the terminator, so the text stays terminated.
  std::memmove(text + index, text + index + 1, static_cast<std::size_t>(length - index));
}

bool IsLowerVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

}  // namespace

// A text with no terminator among its first 255 characters counts as 255 long, and nothing beyond
// them is read.
int StrLength(const char* text) {
  int length = 0;
  while (length < kMaxTextLength && text[length] != 0) ++length;
  return length;
}

// The destination needs n + 1 bytes; a shorter source is terminated early and the rest of the
// buffer keeps its old bytes.
void StrCopy(const char* source, char* destination, int n) {
  n = ClampLength(n);
  int i = 0;
  for (; i < n && source[i] != 0; ++i) destination[i] = source[i];
  destination[i] = 0;
}

void StrAppend(const char* source, char* destination) {
  int length = StrLength(destination);
  for (; length < kMaxTextLength && *source != 0; ++source) destination[length++] = *source;
  destination[length] = 0;
}

// Writes the shared beginning once, then both remainders around a plus: "Bass 1" and "Bass 2" give
// "Bass 1+2". The result is built in a local buffer, so the destination may be one of the inputs.
void JoinCommonPrefix(const char* first, const char* second, char* destination) {
  char joined[kTextBufferSize];
  int length = 0;
  const auto put = [&](char c) {
    if (length < kMaxTextLength) joined[length++] = c;
  };
  int common = 0;
  while (common < kMaxTextLength && first[common] != 0 && first[common] == second[common]) put(first[common++]);
  for (const char* rest = first + common; *rest != 0 && length < kMaxTextLength; ++rest) put(*rest);
  put('+');
  const char* rest = second + common;
  while (*rest == ' ') ++rest;
  for (; *rest != 0 && length < kMaxTextLength; ++rest) put(*rest);
  joined[length] = 0;
  std::memcpy(destination, joined, static_cast<std::size_t>(length) + 1);
}

// A negative n means the full 255 characters, and n = 0 makes any two texts equal. If b ends
// first, its terminator differs from the character in a, so the loop returns before reading past
// b.
int StrCompare(const char* a, const char* b, int n, std::int32_t caseFlag) {
  n = n < 0 ? kMaxTextLength : ClampLength(n);
  for (; *a != 0 && n > 0; ++a, ++b, --n) {
    // Characters compare as signed bytes: 128..255 sort before ASCII.
    const auto x = static_cast<signed char>(Fold(*a, caseFlag));
    const auto y = static_cast<signed char>(Fold(*b, caseFlag));
    if (x < y) return -1;
    if (x > y) return 1;
  }
  if (n == 0) return 0;
  // Here a has ended within the limit, so it sorts first if b goes on.
  return *b != 0 ? -1 : 0;
}

bool StrEqual(const char* a, const char* b, std::int32_t caseFlag) {
  return StrCompare(a, b, kMaxTextLength, caseFlag) == 0;
}

// Has the shape of a sort callback; the -1 selects exact case, and the context is ignored.
int CompareNames(void* /*context*/, const void* a, const void* b) {
  return StrCompare(static_cast<const char*>(a), static_cast<const char*>(b), kMaxTextLength, -1);
}

// Comparing only the prefix's length ignores whatever follows it in the text. An empty prefix
// matches every text.
bool StrBeginsWith(const char* text, const char* prefix, std::int32_t caseFlag) {
  return StrCompare(text, prefix, StrLength(prefix), caseFlag) == 0;
}

void TrimBlanks(char* text) {
  StripTrailing(text, ' ');
  StripLeading(text, ' ');
}

void StripLeading(char* text, char c) {
  const int length = StrLength(text);
  int start = 0;
  while (start < length && text[start] == c) ++start;
  std::memmove(text, text + start, static_cast<std::size_t>(length - start));
  text[length - start] = 0;
}

void StripTrailing(char* text, char c) {
  int length = StrLength(text);
  while (length > 0 && text[length - 1] == c) --length;
  text[length] = 0;
}

// Stops at the first other character: replacing zeros by blanks turns "0070" into two blanks and
// "70", and "000" into blanks only.
void ReplaceLeading(char* text, char a, char b) {
  for (int i = 0; i < kMaxTextLength && text[i] != 0 && text[i] == a; ++i) text[i] = b;
}

void RemoveChar(char* text, char c) {
  const int length = StrLength(text);
  int kept = 0;
  for (int i = 0; i < length; ++i) {
    // The write position never passes the read position, so one buffer is enough.
    if (text[i] != c) text[kept++] = text[i];
  }
  text[kept] = 0;
}

void ReplaceChar(char* text, char a, char b) {
  const int length = StrLength(text);
  for (int i = 0; i < length; ++i) {
    if (text[i] == a) text[i] = b;
  }
}

int CountChar(const char* text, char c) {
  const int length = StrLength(text);
  int count = 0;
  for (int i = 0; i < length; ++i) count += text[i] == c ? 1 : 0;
  return count;
}

// Makes the text exactly n characters long, cutting a longer one. The buffer needs n + 1 bytes.
void PadWithBlanks(char* text, int n) {
  n = ClampLength(n);
  for (int i = StrLength(text); i < n; ++i) text[i] = ' ';
  text[n] = 0;
}

// Trailing blanks go first so that they don't take up the field. A text that is too long keeps its
// end: "abcdef" with n = 4 becomes "cdef".
void AlignRight(char* text, int n) {
  n = ClampLength(n);
  StripTrailing(text, ' ');
  const int length = StrLength(text);
  if (length >= n) {
    std::memmove(text, text + (length - n), static_cast<std::size_t>(n));
  } else {
    const int gap = n - length;
    // The text has to move before the gap is filled, or the blanks would overwrite its beginning.
    std::memmove(text + gap, text, static_cast<std::size_t>(length));
    std::memset(text, ' ', static_cast<std::size_t>(gap));
  }
  text[n] = 0;
}

void RepeatChar(char* destination, int n, char c) {
  n = ClampLength(n);
  std::memset(destination, static_cast<unsigned char>(c), static_cast<std::size_t>(n));
  destination[n] = 0;
}

// ASCII letters differ from their other case only in bit 0x20. Bytes from 128 up are returned
// unchanged, so accented letters keep their case.
char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c & ~0x20) : c; }

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c | 0x20) : c; }

void StrUpper(char* text) {
  const int length = StrLength(text);
  for (int i = 0; i < length; ++i) text[i] = UpperChar(text[i]);
}

void StrLower(char* text) {
  const int length = StrLength(text);
  for (int i = 0; i < length; ++i) text[i] = LowerChar(text[i]);
}

// Any character other than an ASCII letter starts a new word, digits and apostrophes included:
// "mk2bass" becomes "Mk2Bass" and "don't" becomes "Don'T".
void CapitalizeWords(char* text) {
  const int length = StrLength(text);
  bool wordStart = true;
  for (int i = 0; i < length; ++i) {
    if (IsLetter(text[i])) {
      text[i] = wordStart ? UpperChar(text[i]) : LowerChar(text[i]);
      wordStart = false;
    } else {
      wordStart = true;
    }
  }
}

int FindChar(const char* text, char c) {
  const int length = StrLength(text);
  for (int i = 0; i < length; ++i) {
    if (text[i] == c) return i;
  }
  return -1;
}

// An empty pattern gives the text's length, not 0, because FindTextInRange answers its end pointer
// for one.
int FindText(const char* text, const char* pattern, std::int32_t caseFlag) {
  const char* match = FindTextInRange(text, text + StrLength(text), pattern, caseFlag);
  return match != nullptr ? static_cast<int>(match - text) : -1;
}

const char* FindTextInRange(const char* begin, const char* end, const char* pattern,
                            std::int32_t caseFlag) {
  char folded[kTextBufferSize];
  const int patternLength = StrLength(pattern);
  // The pattern is folded once up front, so only the searched text is folded in the loop.
  for (int i = 0; i < patternLength; ++i) folded[i] = Fold(pattern[i], caseFlag);
  if (patternLength == 0) return end;
  // Every start position is tried, so overlapping candidates ("aab" in
  // "aaab") are not skipped.
  for (const char* start = begin; end - start >= patternLength; ++start) {
    int matched = 0;
    while (matched < patternLength && Fold(start[matched], caseFlag) == folded[matched]) ++matched;
    if (matched == patternLength) return start;
  }
  return nullptr;
}

// Returns -1 for a match and 0 for none; the pattern has to cover the whole name. For "abcb" and
// "*b", the first b matches but leaves characters over, so the star takes in more of the name
// until the last b fits.
int MatchWildcard(const char* name, const char* pattern, std::int32_t caseFlag) {
  // Iterative matching with one back-up point per "*": the same answers as
  // trying every split recursively, in time bounded by name x pattern.
  const int nameLength = StrLength(name);
  const int patternLength = StrLength(pattern);
  int n = 0;
  int p = 0;
  int starPattern = -1;
  int starName = 0;
  while (n < nameLength) {
    if (p < patternLength && pattern[p] == '*') {
      starPattern = p++;
      starName = n;
    } else if (p < patternLength &&
               (pattern[p] == '?' || Fold(pattern[p], caseFlag) == Fold(name[n], caseFlag))) {
      ++p;
      ++n;
    } else if (starPattern >= 0) {
      // On a mismatch the latest star absorbs one more character and matching resumes right after
      // it. Earlier stars need no second try, since the latest one can absorb whatever they could.
      p = starPattern + 1;
      n = ++starName;
    } else {
      return 0;
    }
  }
  while (p < patternLength && pattern[p] == '*') ++p;
  // Stars left at the end match nothing, so only another leftover character makes the match fail.
  return p == patternLength ? -1 : 0;
}

// Shortens in three stages, each only as far as needed: blanks from the end, then lower-case
// vowels from the end, then a plain cut. "Bass Drum Left" with n = 10 loses both blanks, then the
// e and the u, and becomes "BassDrmLft".
void ShortenText(char* text, int n) {
  n = ClampLength(n);
  int length = StrLength(text);
  if (length <= n) return;
  const int entryLength = length;
  int excess = length - n;
  for (int i = length - 1; i >= 1 && excess > 0; --i) {
    if (text[i] == ' ') {
      // Going backwards means that erasing shifts only characters already visited. EraseAt gets
      // the length before the decrement.
      EraseAt(text, i, length--);
      --excess;
    }
  }
  excess = length - n;
  // Vowels in about the first quarter of the original length are spared, which keeps the beginning
  // recognisable.
  for (int i = length - 1; i > entryLength / 4 && excess > 0; --i) {
    if (IsLowerVowel(text[i])) {
      EraseAt(text, i, length--);
      --excess;
    }
  }
  if (length > n) text[n] = 0;
}

// Drops control characters, non-ASCII bytes and the listed punctuation, so the result may be
// empty. With a null destination the result goes back into text, which must then be writable; it
// is never longer than the text it replaces.
void CleanFileName(const char* text, char* destination, int n) {
  char name[kTextBufferSize];
  int length = 0;
  for (int i = 0; i < kMaxTextLength && text[i] != 0; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 32 || c >= 128 || std::strchr("\"*/:<>?\\|", c) != nullptr) continue;
    name[length++] = static_cast<char>(c);
  }
  name[length] = 0;
  // Trimming comes before shortening, so outer blanks don't cost the name any of its n characters.
  TrimBlanks(name);
  ShortenText(name, n);
  if (PlatformKeepsCase == 0) CapitalizeWords(name);
  CopyBounded(name, destination != nullptr ? destination : const_cast<char*>(text));
}

void RandomName(char* destination, int n) {
  static constexpr const char* kVowelGroups[] = {"a", "e", "i", "o", "u", "ae", "ai", "au", "ee", "oi", "oo", "ou"};
  static constexpr const char* kConsonantGroups[] = {
      "b",  "c",  "d",  "f",  "g",  "h",  "j",  "k",  "l",  "m",  "n",  "p",  "qu", "r",  "s",
      "t",  "v",  "w",  "x",  "y",  "z",  "bk", "bl", "br", "bs", "bw", "ch", "ck", "cl", "cr",
      "dr", "dw", "fj", "fl", "fr", "fw", "gl", "gm", "gn", "gr", "gw", "kl", "km", "kn", "kr",
      "kw", "ld", "lt", "mb", "md", "mj", "nb", "nd", "nj", "pf", "pl", "pm", "pn", "pr", "ps",
      "pt", "pv", "pw", "rt", "sb", "sh", "sd", "sj", "sk", "sl", "sm", "sn", "sp", "sr", "st",
      "sv", "sw", "tr", "vr", "zb", "zk", "zl", "zm", "zn", "zp", "zr", "zw"};
  // The Random(12) and Random(87) draws below rely on these sizes, so a changed table fails to
  // compile until they are updated.
  static_assert(std::size(kVowelGroups) == 12 && std::size(kConsonantGroups) == 87);

  const int limit = ClampLength(n);
  int groups = Random(n / 4 < 4 ? n / 4 : 4);
  // At least two pairs are used, and doubling gives as many vowel groups as consonant groups,
  // unless the limit cuts the name short.
  groups = 2 * (groups < 2 ? 2 : groups);
  bool vowel = Random(10) % 2 != 0;
  int length = 0;
  for (int g = 0; g < groups; ++g, vowel = !vowel) {
    const char* group = vowel ? kVowelGroups[Random(12)] : kConsonantGroups[Random(87)];
    // The name never grows past the limit the caller gave.
    for (; *group != 0 && length < limit; ++group) destination[length++] = *group;
  }
  destination[length] = 0;
  CapitalizeWords(destination);
}

// Lays the texts out as consecutive rows of rowWidth bytes, each cut to fit and terminated; a null
// text gives an empty row. A width below 1 writes nothing, yet the count is still returned.
int TextTable(char* destination, int rowWidth, std::initializer_list<const char*> texts) {
  if (rowWidth >= 1) {
    char* row = destination;
    for (const char* text : texts) {
      StrCopy(text != nullptr ? text : "", row, rowWidth - 1);
      row += rowWidth;
    }
  }
  return static_cast<int>(texts.size());
}

// Leaves the cursor on the separator or the terminator, so the caller must step over a separator
// before the next call, or it gets an empty token. Characters beyond the limit are dropped, but
// the cursor still passes them.
int NextToken(const char** cursor, char* destination, char separator) {
  const char* at = *cursor;
  int copied = 0;
  for (; *at != 0 && *at != separator; ++at) {
    if (copied < kMaxTextLength) destination[copied++] = *at;
  }
  destination[copied] = 0;
  *cursor = at;
  return copied;
}

void TextToPascal(const char* text, char* destination) {
  char* out = destination != nullptr ? destination : const_cast<char*>(text);
  const int length = StrLength(text);
  // The characters move up before the length byte is written; in place, the other order would
  // destroy the first character. No terminator is added.
  std::memmove(out + 1, text, static_cast<std::size_t>(length));
  out[0] = static_cast<char>(length);
}

void PascalToText(const char* pascal, char* destination) {
  char* out = destination != nullptr ? destination : const_cast<char*>(pascal);
  // The length is read before the move, which may overwrite it in place; the unsigned cast keeps
  // lengths above 127 positive.
  const int length = static_cast<unsigned char>(pascal[0]);
  std::memmove(out, pascal + 1, static_cast<std::size_t>(length));
  out[length] = 0;
}

}  // namespace velto
