/*
 * Implements the engine string on top of a shared, reference-counted TStringBuffer. Every change
 * first goes through MakeWritable, which keeps a buffer whose count is 1 and otherwise swaps in a
 * private copy. Buffers cache their byte length and character count, with -1 meaning not yet
 * known, and operations pass known counts on so results rarely need a rescan. Character indexes
 * turn into byte offsets by walking UTF-8 from a cursor. The creating or last writing thread keeps
 * that cursor in the buffer; any other thread keeps one in a thread_local tied to the buffer's
 * stamp. Running out of memory aborts rather than returning null.
 */
#include "core/base/tstring.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/base/thread_index.h"
#include "core/base/utf8_step.h"

namespace TL50 {
namespace {

// Smallest capacity that Create, the heap-text constructor and Reallocate give a buffer, so short
// strings can grow a few bytes without a new block.
constexpr unsigned kMinCapacity = 16;

// Heap text always comes from malloc, so Reallocate can later pass it to realloc and the
// destructor can pass it to free.
char* AllocText(unsigned capacity) {
  char* text = static_cast<char*>(std::malloc(capacity));
  if (!text) std::abort();  // out of memory: nothing sensible is left to do
  return text;
}

// A new buffer holding a copy of the bytes up to count or the first NUL.
// Every one of the count bytes is kept, NULs included: compiled script chunks
// travel in strings and carry their own length.
TStringBuffer* NewBufferFromBytes(const char* bytes, unsigned count, unsigned capacity) {
  // A null source reads as empty, whatever count says.
  const size_t length = bytes ? count : 0;
  // Room for the bytes and the NUL, or more when the caller asks for it: Substring passes the
  // exact size and TString(unsigned) passes kMinCapacity.
  TStringBuffer* buffer = TStringBuffer::Create(std::max<unsigned>(capacity, length + 1));
  if (length) std::memcpy(buffer->text, bytes, length);
  buffer->text[length] = 0;
  buffer->byteLength.store(static_cast<int32_t>(length), std::memory_order_relaxed);
  // Zero or one byte can only be zero or one character; longer texts keep the -1 set at
  // construction until GetCharCount works it out.
  if (length <= 1) buffer->charCount.store(static_cast<int32_t>(length), std::memory_order_relaxed);
  return buffer;
}

// A null buffer stands for the empty string, whose count 0 is known; otherwise this gives the
// cached count, which may be -1.
int32_t KnownCharCount(const TStringBuffer* buffer) {
  return buffer ? buffer->charCount.load(std::memory_order_relaxed) : 0;
}

// Any unknown count makes the sum unknown: 3 and 4 give 7, while 3 and -1 give -1.
int32_t SumOfCounts(int32_t a, int32_t b) { return (a >= 0 && b >= 0) ? a + b : -1; }

// A new buffer holding the text of `source` (null reads as empty) and its
// known counts, with room for at least `capacity` bytes.
TStringBuffer* CopyOfBuffer(TStringBuffer* source, unsigned capacity) {
  // GetByteLength fills in the source's length if it was unknown, so the copy never needs strlen
  // again.
  const int32_t length = source ? source->GetByteLength() : 0;
  TStringBuffer* buffer = TStringBuffer::Create(std::max<unsigned>(capacity, length + 1));
  // The length + 1 bytes include the terminating NUL; with no source, the NUL written at
  // construction stays.
  if (source) std::memcpy(buffer->text, source->text, length + 1);
  buffer->byteLength.store(length, std::memory_order_relaxed);
  buffer->charCount.store(KnownCharCount(source), std::memory_order_relaxed);
  return buffer;
}

// Unique per process: the thread index above a count of the thread's own.
uint64_t NewBufferStamp() {
  // Each thread counts its own stamps, so no atomic is needed; the thread index sits from bit 40
  // up. Example: the third stamp made by thread 2 is (2 << 40) | 3.
  thread_local uint64_t count = 0;
  return (static_cast<uint64_t>(static_cast<uint32_t>(GetCurrentThreadIndex())) << 40) | ++count;
}

// Walks from the cursor (a character index and its byte offset) to the
// character index and moves the cursor there.
int32_t WalkToChar(const char* text, int32_t* cursorIndex, int32_t* cursorOffset, int32_t charIndex) {
  int32_t index = 0;
  int32_t offset = 0;
  // Three cases, for a cursor at character 10, byte 14. A target of 12 walks forward from the
  // cursor. A target of 7 (above 10 / 2) steps back three characters from the cursor. A target of
  // 3 starts again at 0, since walking forward from the start is the shorter path.
  if (charIndex >= *cursorIndex) {
    index = *cursorIndex;
    offset = *cursorOffset;
  } else if (charIndex > *cursorIndex / 2) {
    index = *cursorIndex;
    offset = *cursorOffset;
    while (index > charIndex) {
      const int32_t previous = Utf8StepBack(text, offset);
      if (previous < 0) {  // malformed bytes: walk forward from the start instead
        index = 0;
        offset = 0;
        break;
      }
      offset = previous;
      --index;
    }
  }
  // Each forward step reads the lead byte's size; the NUL stops the walk, so an index past the end
  // gives the byte offset of the end.
  while (index < charIndex) {
    const int size = Utf8CharSize(text + offset);
    if (size == 0) break;  // the end: the cursor keeps the real position
    offset += size;
    ++index;
  }
  *cursorIndex = index;
  *cursorOffset = offset;
  return offset;
}

bool PointsInto(const char* bytes, const TStringBuffer* buffer) {
  // True only for a pointer within the buffer's allocated bytes, so AppendBytes can tell that its
  // source would move or be overwritten when this buffer grows.
  return buffer && bytes >= buffer->text && bytes < buffer->text + buffer->capacity;
}

}  // namespace

// ---------------------------------------------------------------------------
// TStringBuffer

TStringBuffer::TStringBuffer(unsigned requested)
    : text(nullptr),
      refCount(1),
      charCount(-1),
      byteLength(-1),
      capacity(std::max(requested, kMinCapacity)),
      cachedCharIndex(0),
      cachedByteOffset(0),
      creatingThread(GetCurrentThreadIndex()),
      inlineText(false),
      stamp(NewBufferStamp()) {
  // This buffer's text sits in its own malloc block; inlineText is false, so the destructor frees
  // it.
  text = AllocText(capacity);
  text[0] = 0;
}

// Starts from an empty buffer of known length, so a null source gives the empty string.
TStringBuffer::TStringBuffer(const char* source) : TStringBuffer(kMinCapacity) {
  charCount.store(0, std::memory_order_relaxed);
  byteLength.store(0, std::memory_order_relaxed);
  if (!source) return;
  const size_t length = std::strlen(source);
  // The block is resized to exactly length + 1 bytes when that differs, so this kind of buffer can
  // hold less than kMinCapacity; for example, "ab" gets capacity 3.
  if (length + 1 != capacity) {
    std::free(text);
    capacity = static_cast<uint32_t>(length + 1);
    text = AllocText(capacity);
  }
  std::memcpy(text, source, length + 1);
  byteLength.store(static_cast<int32_t>(length), std::memory_order_relaxed);
  charCount.store(length <= 1 ? static_cast<int32_t>(length) : -1, std::memory_order_relaxed);
}

// Only Create uses this: the text area follows the header in the same block, and inlineText tells
// the destructor not to free it separately.
TStringBuffer::TStringBuffer(unsigned size, char* inlineArea)
    : text(inlineArea),
      refCount(1),
      charCount(-1),
      byteLength(-1),
      capacity(size),
      cachedCharIndex(0),
      cachedByteOffset(0),
      creatingThread(GetCurrentThreadIndex()),
      inlineText(true),
      stamp(NewBufferStamp()) {
  text[0] = 0;
}

TStringBuffer* TStringBuffer::Create(unsigned requested) {
  // The block is the header followed by size text bytes; a request of 5 allocates
  // sizeof(TStringBuffer) + 16.
  const unsigned size = std::max(requested, kMinCapacity);
  void* block = std::malloc(sizeof(TStringBuffer) + size);
  if (!block) std::abort();  // out of memory
  // Placement new builds the header in the block; a later delete runs the destructor, then
  // operator delete frees the whole block, inline text included.
  return new (block) TStringBuffer(size, static_cast<char*>(block) + sizeof(TStringBuffer));
}

void* TStringBuffer::operator new(std::size_t size) {
  void* block = std::malloc(size);
  if (!block) std::abort();
  return block;
}

void TStringBuffer::operator delete(void* block) { std::free(block); }

TStringBuffer::~TStringBuffer() {
  // Inline text goes with the block in operator delete; only a separate text block is freed here.
  if (!inlineText) std::free(text);
}

// Worked out lazily with strlen (so it stops at the first NUL) and then cached; two threads
// filling it in from the same text store the same number.
int32_t TStringBuffer::GetByteLength() {
  int32_t length = byteLength.load(std::memory_order_relaxed);
  if (length < 0) {
    length = static_cast<int32_t>(std::strlen(text));
    byteLength.store(length, std::memory_order_relaxed);
  }
  return length;
}

// Counted once with Utf8CharCount and cached, as with the byte length.
int32_t TStringBuffer::GetCharCount() {
  int32_t count = charCount.load(std::memory_order_relaxed);
  if (count < 0) {
    count = Utf8CharCount(text);
    charCount.store(count, std::memory_order_relaxed);
  }
  return count;
}

int32_t TStringBuffer::ByteOffsetOf(int32_t charIndex) {
  // Index 0 is always byte 0, so no cursor is read or moved.
  if (charIndex <= 0) return 0;
  // The creating or last writing thread uses the cursor stored in the buffer; no other thread
  // writes those two fields.
  if (creatingThread == GetCurrentThreadIndex()) {
    return WalkToChar(text, &cachedCharIndex, &cachedByteOffset, charIndex);
  }
  // Another thread: its own cursor, for the buffer it last walked.
  thread_local struct {
    const TStringBuffer* buffer = nullptr;
    uint64_t stamp = 0;
    int32_t index = 0;
    int32_t offset = 0;
  } cursor;
  // The cursor is reset when this thread looks at another buffer, or at this buffer after an
  // in-place change (a new stamp). Comparing the stamp as well as the address also catches a new
  // buffer placed where a freed one lived.
  if (cursor.buffer != this || cursor.stamp != stamp) {
    cursor.buffer = this;
    cursor.stamp = stamp;
    cursor.index = 0;
    cursor.offset = 0;
  }
  return WalkToChar(text, &cursor.index, &cursor.offset, charIndex);
}

void TStringBuffer::ClaimForWriting() {
  // Called before every in-place change: other threads' saved cursors carry the old stamp, so they
  // are dropped at their next lookup.
  creatingThread = GetCurrentThreadIndex();
  stamp = NewBufferStamp();
}

// ---------------------------------------------------------------------------
// Construction and life time

TString::TString(const char* text) {
  // Null reads as empty; Create already wrote the NUL, so an empty text needs no copy.
  const size_t length = text ? std::strlen(text) : 0;
  mBuffer = TStringBuffer::Create(static_cast<unsigned>(length + 1));
  if (length) std::memcpy(mBuffer->text, text, length + 1);
  mBuffer->byteLength.store(static_cast<int32_t>(length), std::memory_order_relaxed);
  mBuffer->charCount.store(length <= 1 ? static_cast<int32_t>(length) : -1,
                           std::memory_order_relaxed);
}

// The length comes from count rather than strlen, so ByteLength reports every byte, even those
// past an embedded NUL.
TString::TString(const char* bytes, unsigned count)
    : mBuffer(NewBufferFromBytes(bytes, count, 0)) {}

TString::TString(unsigned codePoint) : mBuffer(nullptr) {
  char encoded[4];
  const int size = Utf8EncodeChar(codePoint, encoded);
  // A rejected code point leaves the buffer null, which is the empty string.
  if (size == 0) return;
  // The code point 0 would end the text at once: it gives the empty string.
  mBuffer = NewBufferFromBytes(encoded, codePoint == 0 ? 0 : size, kMinCapacity);
  // Any valid non-zero code point is one character, whatever its encoded size, so Length needs no
  // scan.
  mBuffer->charCount.store(codePoint == 0 ? 0 : 1, std::memory_order_relaxed);
}

TString::TString(const TString& other) : mBuffer(other.mBuffer) {
  // Copies share the buffer and only raise its count; relaxed order is enough because other's own
  // reference already keeps the buffer alive.
  if (mBuffer) mBuffer->refCount.fetch_add(1, std::memory_order_relaxed);
}

TString::~TString() { Release(); }

void TString::Release() {
  // A count of 1 seen here is this string's own: no other can raise it.
  if (mBuffer && (mBuffer->refCount.load(std::memory_order_acquire) == 1 ||
                  mBuffer->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)) {
    // The last reference deletes the buffer; acq_rel on the decrement makes other owners' earlier
    // writes visible before destruction.
    delete mBuffer;
  }
  // The string is left null, so a later call, such as the destructor after a move, does nothing.
  mBuffer = nullptr;
}

TString& TString::operator=(const TString& other) {
  // On the same buffer, including when both are null, nothing changes, and Release cannot drop the
  // last reference before it is taken again.
  if (mBuffer == other.mBuffer) return *this;
  TStringBuffer* buffer = other.mBuffer;
  if (buffer) buffer->refCount.fetch_add(1, std::memory_order_relaxed);
  Release();
  mBuffer = buffer;
  return *this;
}

TString& TString::operator=(TString&& other) noexcept {
  // A self-move does nothing; otherwise the buffer changes hands without touching its count.
  if (this != &other) {
    Release();
    mBuffer = other.mBuffer;
    other.mBuffer = nullptr;
  }
  return *this;
}

TString& TString::operator=(const char* text) {
  AssignBytes(text, text ? static_cast<unsigned>(std::strlen(text)) : 0);
  return *this;
}

void TString::AssignBytes(const char* bytes, unsigned count) {
  // Null bytes read as empty, whatever count says.
  const size_t length = bytes ? count : 0;
  // A private buffer that is large enough is written over in place; the
  // bytes may come from this very text, hence the memmove.
  if (mBuffer && mBuffer->refCount.load(std::memory_order_acquire) == 1 &&
      mBuffer->capacity > length) {
    if (length) std::memmove(mBuffer->text, bytes, length);
    mBuffer->text[length] = 0;
    mBuffer->byteLength.store(static_cast<int32_t>(length), std::memory_order_relaxed);
    mBuffer->charCount.store(length <= 1 ? static_cast<int32_t>(length) : -1,
                             std::memory_order_relaxed);
    // The old cursor pointed into the old text, so it starts again at 0, and ClaimForWriting's new
    // stamp makes other threads drop theirs.
    mBuffer->cachedCharIndex = 0;
    mBuffer->cachedByteOffset = 0;
    mBuffer->ClaimForWriting();
    return;
  }
  // The copy is built before Release, so bytes that lie in the buffer about to be freed are still
  // read intact.
  TStringBuffer* buffer = NewBufferFromBytes(bytes, count, 0);
  Release();
  mBuffer = buffer;
}

// ---------------------------------------------------------------------------
// Copy-on-write

void TString::MakeWritable(unsigned capacity) {
  if (mBuffer && mBuffer->refCount.load(std::memory_order_acquire) == 1) {
    // The index cache moves with the writer's changes from here on.
    if (mBuffer->creatingThread != GetCurrentThreadIndex()) {
      mBuffer->cachedCharIndex = 0;
      mBuffer->cachedByteOffset = 0;
    }
    mBuffer->ClaimForWriting();
    // The buffer only grows here; a smaller capacity never shrinks the block.
    if (capacity > mBuffer->capacity) Reallocate(capacity);
    return;
  }
  // Null or shared: take a private copy, already of the size needed.
  TStringBuffer* buffer = CopyOfBuffer(mBuffer, capacity);
  // Released only after the copy, so the source text is alive while it is read.
  Release();
  mBuffer = buffer;
}

// A capacity of 0 never asks for growth, so this only unshares the buffer.
void TString::MakePrivate() { MakeWritable(0); }

void TString::Reallocate(unsigned capacity) {
  capacity = std::max(capacity, kMinCapacity);
  // A null or shared buffer becomes a private copy of the requested size, which already is the
  // growth.
  if (!mBuffer || mBuffer->refCount.load(std::memory_order_acquire) != 1) {
    MakeWritable(capacity);
    return;
  }
  // Exact growth; realloc lets the C heap extend the block in place. Text
  // that lives in the buffer's own block moves out to a block of its own.
  char* text;
  if (mBuffer->inlineText) {
    text = AllocText(capacity);
    std::memcpy(text, mBuffer->text, std::min(capacity, mBuffer->capacity));
    mBuffer->inlineText = false;
  } else {
    text = static_cast<char*>(std::realloc(mBuffer->text, capacity));
    if (!text) std::abort();
  }
  mBuffer->text = text;
  mBuffer->capacity = capacity;
  mBuffer->cachedCharIndex = 0;
  mBuffer->cachedByteOffset = 0;
}

// ---------------------------------------------------------------------------
// Reading

const char* TString::CStr() const { return mBuffer ? mBuffer->text : ""; }

// A null buffer and an empty text both count as empty; IsNull tells them apart.
bool TString::IsEmpty() const { return !mBuffer || mBuffer->text[0] == 0; }

int32_t TString::ByteLength() const { return mBuffer ? mBuffer->GetByteLength() : 0; }

int32_t TString::Length() const { return mBuffer ? mBuffer->GetCharCount() : 0; }

bool TString::IsAscii() const {
  // A byte with the top bit set belongs to a multi-byte UTF-8 character; the scan stops at the
  // first NUL.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(CStr()); *p; ++p) {
    if (*p & 0x80) return false;
  }
  return true;
}

int32_t TString::ResolveIndex(int32_t index) const {
  // Negative indexes count from the end and are clamped at 0: in a 5-character text, -2 gives 3
  // and -9 gives 0. Non-negative indexes are returned as they are.
  if (index >= 0) return index;
  const int32_t resolved = index + Length();
  return resolved < 0 ? 0 : resolved;
}

int32_t TString::ResolveSearchStart(int32_t start, TFindFlags flags) const {
  // The sentinel start means 0 forwards, or Length() - 1 backwards (-1 for an empty text); any
  // other start is resolved and capped at Length().
  if (start == kFindDefaultStart) return flags.Has(kFindReverse) ? Length() - 1 : 0;
  return std::min(ResolveIndex(start), Length());
}

const char* TString::TextAt(int32_t index) const {
  if (IsEmpty()) return nullptr;
  index = ResolveIndex(index);
  // Index 0 is the first byte, so no walk is needed.
  if (index == 0) return mBuffer->text;
  TStringBuffer* buffer = mBuffer;
  const char* text = buffer->text + buffer->ByteOffsetOf(index);
  // An index at or past the end lands on the NUL and gives null.
  return *text ? text : nullptr;
}

uint32_t TString::CharAt(int32_t index) const {
  const char* text = TextAt(index);
  return text ? Utf8DecodeChar(text) : 0;
}

int32_t TString::ToInt(int32_t index) const {
  const char* text = TextAt(index);
  if (!text) return 0;
  // strtol reads a decimal prefix (leading spaces and a sign allowed) from that character on;
  // clamping keeps the long in int32 range, so 3000000000 gives INT32_MAX where long is 64 bits.
  const long value = std::strtol(text, nullptr, 10);
  return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

uint32_t TString::ToUInt(int32_t index, int base) const {
  const char* text = TextAt(index);
  // strtoul takes base 0 (the prefix picks the base) or 2 to 36; any other base gives 0 without
  // calling it.
  if (!text || base < 0 || base == 1 || base > 36) return 0;
  return static_cast<uint32_t>(std::strtoul(text, nullptr, base));
}

float TString::ToFloat(int32_t index) const {
  const char* text = TextAt(index);
  return text ? static_cast<float>(std::strtod(text, nullptr)) : 0.0f;
}

int8_t TString::Compare(const TString& other, bool ignoreCase) const {
  // Strings sharing a buffer, including two null strings, are equal without reading any text.
  if (mBuffer == other.mBuffer) return 0;
  // A null string equals any empty one, so null against "" gives 0.
  if (!mBuffer) return other.IsEmpty() ? 0 : -1;
  if (!other.mBuffer) return IsEmpty() ? 0 : 1;
  // Narrowing a raw difference to 8 bits could flip its sign: clamp first.
  const int order = CollateCompare(CStr(), other.CStr(), ignoreCase);
  return static_cast<int8_t>((order > 0) - (order < 0));
}

bool TString::operator==(const TString& other) const {
  // Different byte lengths settle the answer at once; equal lengths still go through the
  // case-sensitive Compare.
  return ByteLength() == other.ByteLength() && Compare(other) == 0;
}

bool TString::operator!=(const TString& other) const { return Compare(other) != 0; }

bool TString::operator<(const TString& other) const { return Compare(other) < 0; }

// ---------------------------------------------------------------------------
// Building new strings

TString TString::Concat(const TString& other) const {
  const int32_t length = ByteLength();
  const int32_t otherLength = other.ByteLength();
  // The exact total is allocated once, and the counts of both sides give the result's count when
  // both are known.
  TStringBuffer* buffer = TStringBuffer::Create(static_cast<unsigned>(length + otherLength + 1));
  std::memcpy(buffer->text, CStr(), length);
  std::memcpy(buffer->text + length, other.CStr(), otherLength);
  buffer->text[length + otherLength] = 0;
  buffer->byteLength.store(length + otherLength, std::memory_order_relaxed);
  buffer->charCount.store(SumOfCounts(KnownCharCount(mBuffer), KnownCharCount(other.mBuffer)),
                          std::memory_order_relaxed);
  // The private constructor adopts the new buffer's single reference without adding one.
  return TString(buffer);
}

TString TString::ConcatChar(uint32_t codePoint) const {
  // The copy shares the buffer; AppendChar makes it private, so this string is left as it was.
  TString result(*this);
  result.AppendChar(codePoint);
  return result;
}

TString TString::Substring(int32_t start, int32_t count) const {
  if (IsEmpty()) return TString();
  const int32_t length = Length();
  start = ResolveIndex(start);
  if (start >= length) return TString();
  // For a 5-character text, Substring(-3) starts at 2 and takes 3, and Substring(1, 10) takes 4; a
  // start of 5 or more gives the empty string.
  if (count == -1 || count > length - start) count = length - start;
  if (count <= 0) return TString();
  TStringBuffer* buffer = mBuffer;
  // Both offsets use the same cursor, so the second walk carries on forward from the first.
  const int32_t from = buffer->ByteOffsetOf(start);
  const int32_t to = buffer->ByteOffsetOf(start + count);
  TString result(NewBufferFromBytes(buffer->text + from, static_cast<unsigned>(to - from),
                                    static_cast<unsigned>(to - from + 1)));
  // The result's character count is exactly count, so it never needs a scan.
  result.mBuffer->charCount.store(count, std::memory_order_relaxed);
  return result;
}

// ---------------------------------------------------------------------------
// Changing in place

void TString::AppendRaw(const char* bytes, unsigned count, int32_t charCount) {
  // Zero bytes change nothing and keep a shared buffer shared.
  if (count == 0) return;
  // Length and counts are read before MakeWritable, which may swap in a copy carrying the same
  // values.
  const int32_t length = ByteLength();
  const int32_t total = length + static_cast<int32_t>(count);
  const int32_t chars = SumOfCounts(KnownCharCount(mBuffer), charCount);
  MakeWritable(static_cast<unsigned>(total + 1));
  std::memcpy(mBuffer->text + length, bytes, count);
  mBuffer->text[total] = 0;
  mBuffer->byteLength.store(total, std::memory_order_relaxed);
  mBuffer->charCount.store(chars, std::memory_order_relaxed);
}

void TString::Append(const TString& other) {
  if (other.IsEmpty()) return;
  // Holding the other text keeps it alive (and apart) when it is this text.
  const TString held(other);
  // When held shares this buffer, its count is at least 2, so MakeWritable copies instead of
  // growing the bytes being read.
  AppendRaw(held.CStr(), static_cast<unsigned>(held.ByteLength()), KnownCharCount(held.mBuffer));
}

void TString::AppendBytes(const char* bytes, unsigned count) {
  if (!bytes) return;
  // Bytes inside this buffer would be moved or freed by growth, so they are first copied into a
  // separate string.
  if (PointsInto(bytes, mBuffer)) {
    Append(TString(bytes, count));
    return;
  }
  // The character count of raw bytes is unknown, which makes the total count unknown.
  AppendRaw(bytes, count, -1);
}

void TString::AppendChar(uint32_t codePoint) {
  // Code point 0 would end the text, so it is ignored.
  if (codePoint == 0) return;
  char encoded[4];
  const int size = Utf8EncodeChar(codePoint, encoded);
  if (size == 0) return;
  const int32_t length = ByteLength();
  // length + 5 fits the longest four-byte encoding plus the NUL.
  MakeWritable(static_cast<unsigned>(length + 5));
  std::memcpy(mBuffer->text + length, encoded, size);
  mBuffer->text[length + size] = 0;
  mBuffer->byteLength.store(length + size, std::memory_order_relaxed);
  const int32_t chars = mBuffer->charCount.load(std::memory_order_relaxed);
  // The count only moves on when it was already known.
  if (chars >= 0) mBuffer->charCount.store(chars + 1, std::memory_order_relaxed);
}

void TString::Insert(int32_t index, const TString& text) {
  if (text.IsEmpty()) return;
  index = ResolveIndex(index);
  // Inserting at the front is a plain concatenation into a new buffer.
  if (index == 0) {
    *this = text.Concat(*this);
    return;
  }
  // held pins the inserted text: when it shares this buffer, MakeWritable copies rather than
  // writing over it.
  const TString held(text);
  const int32_t length = ByteLength();
  const int32_t insertLength = held.ByteLength();
  const int32_t chars = SumOfCounts(KnownCharCount(mBuffer), KnownCharCount(held.mBuffer));
  MakeWritable(static_cast<unsigned>(length + insertLength + 1));
  // The offset is looked up after MakeWritable, which may have reset the cursor or swapped the
  // buffer.
  const int32_t offset = mBuffer->ByteOffsetOf(index);
  char* target = mBuffer->text + offset;
  // The tail, NUL included, moves to open a gap: inserting 2 bytes at offset 3 of a 5-byte text
  // moves 3 bytes to offset 5.
  std::memmove(target + insertLength, target, length - offset + 1);
  std::memcpy(target, held.CStr(), insertLength);
  mBuffer->byteLength.store(length + insertLength, std::memory_order_relaxed);
  mBuffer->charCount.store(chars, std::memory_order_relaxed);
  // The cache sits at the insertion point, whose offset is unchanged.
}

void TString::Erase(int32_t start, int32_t count) {
  if (IsEmpty() || count == 0) return;
  start = ResolveIndex(start);
  TStringBuffer* buffer = mBuffer;
  const int32_t length = buffer->GetByteLength();
  // A negative count erases to the end; otherwise the end index is summed in 64 bits and capped at
  // INT32_MAX, and a walk past the text stops at its end.
  const int32_t to = count < 0 ? length
                               : buffer->ByteOffsetOf(static_cast<int32_t>(
                                     std::min<int64_t>(int64_t{start} + count, INT32_MAX)));
  const int32_t from = buffer->ByteOffsetOf(start);
  // A start at or past the end erases nothing.
  if (from >= length) return;
  // The count is read before MakeWritable; a copy would carry the same value.
  const int32_t chars = buffer->charCount.load(std::memory_order_relaxed);
  MakeWritable(0);
  std::memmove(mBuffer->text + from, mBuffer->text + to, length - to + 1);
  mBuffer->byteLength.store(length - (to - from), std::memory_order_relaxed);
  int32_t newChars = -1;
  // Erasing to the end leaves exactly start characters; otherwise a known count drops by count.
  if (to == length) {
    newChars = start;
  } else if (chars >= 0) {
    newChars = chars - count;
  }
  mBuffer->charCount.store(newChars, std::memory_order_relaxed);
  // The cursor is set to the erase point, whose offset stays valid in the shortened text.
  mBuffer->cachedCharIndex = start;
  mBuffer->cachedByteOffset = from;
}

void TString::Reserve(unsigned capacity) { MakeWritable(capacity); }

void TString::MakeLower() {
  if (IsEmpty()) return;
  // Only ASCII A to Z change; every byte of a multi-byte UTF-8 character has the top bit set and
  // is left alone, so the byte length and counts stay valid.
  MakeWritable(0);
  for (char* p = mBuffer->text; *p; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + ('a' - 'A'));
  }
}

}  // namespace TL50
