// A slot that holds one pointer per thread (null until the thread sets it).
#pragma once

namespace TL50 {

struct TThreadLocalSlotData;

class THvTLS {
 public:
  THvTLS();
  virtual ~THvTLS();
  THvTLS(const THvTLS&) = delete;
  THvTLS& operator=(const THvTLS&) = delete;

  // Stores the value for the calling thread.
  void SetValue(void* value);

  // The calling thread's value; null when it set none.
  void* GetValue() const;

 private:
  TThreadLocalSlotData* mData;
};

}  // namespace TL50
