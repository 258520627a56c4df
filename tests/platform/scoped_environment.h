// Sets environment variables for the life of the object: each goes back to
// its earlier value, or is unset again, when the object goes.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace TL50 {

class TScopedEnvironment {
 public:
  TScopedEnvironment() = default;
  TScopedEnvironment(const TScopedEnvironment&) = delete;
  TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

  void Set(const char* name, const std::string& value) {
    const char* old = getenv(name);
    mSaved.push_back({name, old != nullptr ? std::string(old) : std::string(), old != nullptr});
    setenv(name, value.c_str(), 1);
  }

  ~TScopedEnvironment() {
    for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) {
      if (it->had) {
        setenv(it->name.c_str(), it->value.c_str(), 1);
      } else {
        unsetenv(it->name.c_str());
      }
    }
  }

 private:
  struct TSaved {
    std::string name;
    std::string value;
    bool had;
  };
  std::vector<TSaved> mSaved;
};

}  // namespace TL50
