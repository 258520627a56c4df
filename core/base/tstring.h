// The engine string: a reference-counted, copy-on-write UTF-8 text.
//
// A TString is one pointer to a shared TStringBuffer. Copies share the
// buffer; the first write makes it private. Every index counts characters
// (code points), never bytes, and a negative index counts from the end.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

namespace TL50 {

// ---------------------------------------------------------------------------
// Search options.

enum : uint32_t {
  kFindIgnoreCase = 1,  // ASCII letters compare without case
  kFindAll = 2,         // Replace goes on after each replacement
  kFindReverse = 4,     // search backwards from the start index
  kFindReturnEnd = 8,   // answer the index just after the match
  kFindAnchored = 16,   // test the start position only
};

// The default start of every search: character 0 forwards, the last
// character backwards.
constexpr int32_t kFindDefaultStart = -100000000;

struct TFindFlags {
  uint32_t value;
  TFindFlags(uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0, uint32_t e = 0)
      : value(a | b | c | d | e) {}
  bool Has(uint32_t flag) const { return (value & flag) != 0; }
  operator uint32_t() const { return value; }
};

// ---------------------------------------------------------------------------
// Free helpers on UTF-8 text (the lead byte alone decides a character's size).

int Utf8EncodeChar(uint32_t codePoint, char* out);  // bytes written, 0 when rejected
// Appends the character's UTF-8 bytes to out; nothing when rejected.
void AppendUtf8(std::string* out, uint32_t codePoint);
uint32_t Utf8DecodeChar(const char* text);          // 0 for NUL or malformed
int32_t Utf8CharCount(const char* text);
int32_t Utf8ByteCount(const char* text, int32_t charCount);
bool IsSpaceChar(uint32_t codePoint);
uint32_t ToLowerChar(uint32_t codePoint);
bool IsDigitChar(uint32_t codePoint);
int CollateCompare(const char* a, const char* b, bool ignoreCase);

// ---------------------------------------------------------------------------
// The shared body.

struct TStringBuffer {
  char* text;                      // NUL-terminated, capacity bytes on the C heap
  std::atomic<int32_t> refCount;   // number of TStrings sharing the buffer
  std::atomic<int32_t> charCount;  // -1 while unknown
  std::atomic<int32_t> byteLength; // -1 while unknown
  uint32_t capacity;
  // The last index lookup (0 when none), made and read by the creating
  // thread only: any other thread keeps a cursor of its own, so threads
  // reading one string at once never see each other's half-written pair.
  int32_t cachedCharIndex;
  int32_t cachedByteOffset;
  int32_t creatingThread;          // GetCurrentThreadIndex of the maker (or of the last writer)
  bool inlineText;                 // text lives in the buffer's own block
  // New for every buffer and every change of its text in place: another
  // thread's cursor is valid only for the stamp it was made for.
  uint64_t stamp;

  explicit TStringBuffer(unsigned capacity);
  explicit TStringBuffer(const char* text);
  ~TStringBuffer();
  TStringBuffer(const TStringBuffer&) = delete;
  TStringBuffer& operator=(const TStringBuffer&) = delete;

  // A buffer as TStringBuffer(unsigned) makes it, with the text in the same
  // heap block (one allocation instead of two).
  static TStringBuffer* Create(unsigned capacity);
  // Buffers live on the C heap; delete frees either kind.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, void* place) { return ::operator new(size, place); }
  static void operator delete(void* block);

  int32_t ByteOffsetOf(int32_t charIndex);
  // The writer of the text from now on: the creating thread, a new stamp.
  void ClaimForWriting();
  int32_t GetByteLength();
  int32_t GetCharCount();

 private:
  TStringBuffer(unsigned capacity, char* inlineArea);  // for Create
};

// ---------------------------------------------------------------------------

class TString {
 public:
  TString() : mBuffer(nullptr) {}
  TString(const char* text);  // NOLINT: implicit by design, C texts convert freely
  TString(const char* bytes, unsigned count);
  explicit TString(unsigned codePoint);
  TString(const TString& other);
  TString(TString&& other) noexcept : mBuffer(other.mBuffer) { other.mBuffer = nullptr; }
  ~TString();

  TString& operator=(const TString& other);
  TString& operator=(TString&& other) noexcept;
  TString& operator=(const char* text);
  void AssignBytes(const char* bytes, unsigned count);

  // Reading.
  const char* CStr() const;
  bool IsEmpty() const;
  bool IsNotEmpty() const { return !IsEmpty(); }
  bool IsNull() const { return mBuffer == nullptr; }
  int32_t ByteLength() const;
  int32_t Length() const;
  bool IsAscii() const;
  uint32_t CharAt(int32_t index) const;
  // Pointer to the bytes of the character at a character index (negative
  // counts from the end); null at or past the end.
  const char* TextAt(int32_t index) const;
  int32_t ResolveIndex(int32_t index) const;
  int32_t ResolveSearchStart(int32_t start, TFindFlags flags) const;
  int32_t ToInt(int32_t index = 0) const;
  uint32_t ToUInt(int32_t index, int base) const;
  float ToFloat(int32_t index = 0) const;
  int8_t Compare(const TString& other, bool ignoreCase = false) const;
  bool operator==(const TString& other) const;
  bool operator!=(const TString& other) const;
  bool operator<(const TString& other) const;

  // Building new strings.
  TString Concat(const TString& other) const;
  TString ConcatChar(uint32_t codePoint) const;
  TString Substring(int32_t start, int32_t count = -1) const;

  // Changing in place.
  void Append(const TString& other);
  void AppendBytes(const char* bytes, unsigned count);
  void AppendChar(uint32_t codePoint);
  void Insert(int32_t index, const TString& text);
  void Erase(int32_t start, int32_t count = -1);
  void MakeLower();
  // Makes the text private and able to hold `capacity` bytes (NUL included)
  // without growing, for a string about to be built piece by piece.
  void Reserve(unsigned capacity);
  void Replace(const TString& oldText, const TString& newText, TFindFlags flags = 0,
               int32_t start = kFindDefaultStart);

  // Searching: a character index, or -1.
  int32_t FindChar(uint32_t codePoint, TFindFlags flags = 0, int32_t start = kFindDefaultStart) const;
  int32_t Find(const TString& needle, TFindFlags flags = 0, int32_t start = kFindDefaultStart) const;
  int32_t FindFirstOf(const TString& set, int32_t start = kFindDefaultStart) const;
  int32_t FindFirstNotOf(const TString& set, int32_t start = kFindDefaultStart) const;

  // printf-style formatting (the typed formatter lives in typed_format.h).
  static TString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static TString FormatV(const char* format, va_list args);
  template <class... Args>
  void AssignTypedFormat(const TString& format, const Args&... args);

  // The shared body, for tests and for code that must know about sharing.
  const TStringBuffer* GetBuffer() const { return mBuffer; }

 private:
  friend struct TStringAppend;  // the typed formatter's appends of NUL-free pieces

  explicit TString(TStringBuffer* buffer) : mBuffer(buffer) {}
  void Release();
  void MakePrivate();                         // copy-on-write
  void MakeWritable(unsigned capacity);       // private, holding at least capacity bytes
  void AppendRaw(const char* bytes, unsigned count, int32_t charCount);
  void Reallocate(unsigned capacity);
  int32_t ScanCharset(const TString& set, int32_t start, bool skipMembers) const;

  mutable TStringBuffer* mBuffer;
};

// A copy of the text with every "%" doubled, so it can be passed on as a format.
TString EscapePercent(const TString& text);

}  // namespace TL50
