#pragma once
// The program's own text library. A text is at most 255 characters and a
// terminator (every text buffer holds 256 bytes); functions that write a text
// always terminate it and never write more than 255 characters unless a
// smaller limit is passed. Characters compare as signed 8-bit values. Only
// ASCII letters change case. Case flags: non-zero (callers pass -1) means
// case-sensitive, 0 means case-folded. Source first, destination second.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace velto {

inline constexpr int kMaxTextLength = 255;
inline constexpr std::size_t kTextBufferSize = 256;

// Program-wide flag: when 0, file names made from user text get their words
// capitalised (CleanFileName). Set at start-up; 0 on this platform.
extern std::int32_t PlatformKeepsCase;

// Length, copy, append.
int StrLength(const char* text);                        // at most 255 counted
void StrCopy(const char* source, char* destination, int n);  // at most n (<= 255) characters
void StrAppend(const char* source, char* destination);       // cut at 255
// 'Out 1', 'Out 2' -> 'Out 1+2'.
void JoinCommonPrefix(const char* first, const char* second, char* destination);

// Comparison: -1, 0 or 1; n < 0 means 255.
int StrCompare(const char* a, const char* b, int n, std::int32_t caseFlag);
bool StrEqual(const char* a, const char* b, std::int32_t caseFlag);
// Case-sensitive compare of records that begin with a name (a RecordCompare
// of kernel/bytes/Sorting.h; the context is not used).
int CompareNames(void* context, const void* a, const void* b);
bool StrBeginsWith(const char* text, const char* prefix, std::int32_t caseFlag);

// In-place edits.
void TrimBlanks(char* text);
void StripLeading(char* text, char c);
void StripTrailing(char* text, char c);
void ReplaceLeading(char* text, char a, char b);
void RemoveChar(char* text, char c);
void ReplaceChar(char* text, char a, char b);
int CountChar(const char* text, char c);
void PadWithBlanks(char* text, int n);    // exactly min(n, 255) characters
void AlignRight(char* text, int n);       // right-aligned in min(n, 255) characters
void RepeatChar(char* destination, int n, char c);

// Case.
void StrUpper(char* text);
void StrLower(char* text);
char UpperChar(char c);
char LowerChar(char c);
void CapitalizeWords(char* text);

// Search.
int FindChar(const char* text, char c);   // index or -1
int FindText(const char* text, const char* pattern, std::int32_t caseFlag);  // index or -1
// Address of the first match inside [begin, end), null when none; an empty
// pattern gives end.
const char* FindTextInRange(const char* begin, const char* end, const char* pattern,
                            std::int32_t caseFlag);
// Non-zero when name matches pattern with '*' and '?'.
int MatchWildcard(const char* name, const char* pattern, std::int32_t caseFlag);

// Shortening and names.
void ShortenText(char* text, int n);
// Makes a file name of user text; in place when destination is null.
void CleanFileName(const char* text, char* destination, int n);
void RandomName(char* destination, int n);

// Copies each text (at most rowWidth - 1 characters) into consecutive rows of
// rowWidth bytes; returns the number of texts.
int TextTable(char* destination, int rowWidth, std::initializer_list<const char*> texts);

// Copies from *cursor up to the separator or the end (at most 255 characters
// kept); leaves the cursor on the separator; returns the number copied.
int NextToken(const char** cursor, char* destination, char separator);

// Length-prefixed texts; in place when destination is null.
void TextToPascal(const char* text, char* destination);
void PascalToText(const char* pascal, char* destination);

}  // namespace velto
