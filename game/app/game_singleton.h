// The lifetime of a game singleton: made once by the game's init callback,
// deleted by its shutdown callback, null before and after. A class T that
// derives from TGameSingleton<T> gets the three operations; its default
// constructor must be reachable from here.
//
// Main thread only.
#pragma once

namespace TL50 {

template <class T>
class TGameSingleton {
 public:
  // Does not delete an instance made before: it is called once.
  static T* CreateInstance() {
    sInstance = new T();
    return sInstance;
  }
  // Nothing when there is none.
  static void DestroyInstance() {
    delete sInstance;
    sInstance = nullptr;
  }
  static T* GetInstance() { return sInstance; }

 private:
  static inline T* sInstance = nullptr;
};

}  // namespace TL50
