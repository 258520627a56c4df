// Shared pieces of the particle tests: a fixture with a fresh log, a seeded
// particle generator, effect files served from memory and the shared-state
// switch reset; a way to evaluate one particle function on chosen arguments;
// and a readable dump of compiled programs.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/debug_log.h"
#include "core/file/asset_map.h"
#include "core/particle/functions/particle_functions.h"
#include "core/particle/lua_particle_system.h"
#include "core/particle/particle_random.h"
#include "core/script/script.h"
#include "core/settings/global_settings.h"

namespace TL50 {

class ParticleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/trellis_particle_XXXXXX";
    mFolder = mkdtemp(pattern);
    SetLogDirectory(mFolder.c_str());
    SeedParticleRandomForTests(12345);
  }

  void TearDown() override {
    SetLogDirectory(nullptr);
    for (const auto& file : mFiles) RegisterMemoryFile(TString(file.first.c_str()), nullptr, 0);
    SetGlobalSetting("lpsonescript", "");
    ClearParticleRandomSeed();
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }

  // Serves the text under the name until the test ends.
  void AddFile(const std::string& name, const std::string& text) {
    mFiles[name] = text;
    RegisterMemoryFile(TString(name.c_str()), mFiles[name].data(), uint32_t(text.size()));
  }

  std::string LogText() const {
    std::ifstream in(mFolder + "/logfile.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  int CountLog(const std::string& needle) const {
    const std::string text = LogText();
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
  }

  // Runs Lua text in the system's state (errors are logged, not fatal).
  static void Run(TLuaParticleSystem& system, const std::string& code) {
    system.GetScript()->DoLuaString(TString(code.c_str()));
  }
  static double Number(TLuaParticleSystem& system, const std::string& expression) {
    Run(system, "__value = " + expression);
    return system.GetScript()->GetGlobalNumber("__value");
  }

  std::string mFolder;
  std::map<std::string, std::string> mFiles;
};

// One evaluation of a function: whether it succeeded, and the entry it left
// (empty when it left none).
struct TEvalResult {
  bool ok = false;
  bool pushed = false;
  std::vector<float> values;
};

inline TEvalResult Evaluate(TParticleFunction& function, const std::vector<std::vector<float>>& arguments,
                            TParticleContext* context = nullptr, TLuaParticleSystem* system = nullptr) {
  TParticleScratch scratch;
  TParticleStack& stack = scratch.stack;
  stack.offsets[0] = 0;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const uint8_t dim = uint8_t(arguments[i].size());
    stack.SetEntries(int32_t(i), &dim, 1);
    for (size_t c = 0; c < arguments[i].size(); ++c) stack.EntryValues(int32_t(i))[c] = arguments[i][c];
  }
  TParticleContext defaultContext;
  TParticleArgs args;
  args.system = system;
  args.stack = &stack;
  args.first = 0;
  args.count = int32_t(arguments.size());
  args.position = args.count;
  TEvalResult result;
  result.ok = function.Evaluate(context ? *context : defaultContext, args);
  if (result.ok && args.first == 1) {
    result.pushed = true;
    result.values.assign(stack.EntryValues(0), stack.EntryValues(0) + stack.dimensions[0]);
  }
  return result;
}

// A program as text, one step a line: "push 1 2" for literals, "get 10 2"
// for member reads (base and size), else the class name and argument count.
inline std::string DumpStream(const TParticleStream& stream) {
  std::ostringstream out;
  for (const TParticleStep& step : stream) {
    TParticleFunction* function = step.function.get();
    if (auto* get = dynamic_cast<FGetParticleParam*>(function)) {
      out << "get " << get->GetBase() << " " << get->GetSize();
    } else if (auto* push1 = dynamic_cast<FPush<1>*>(function)) {
      out << "push " << push1->GetValues()[0];
    } else if (auto* push2 = dynamic_cast<FPush<2>*>(function)) {
      out << "push " << push2->GetValues()[0] << " " << push2->GetValues()[1];
    } else if (auto* push3 = dynamic_cast<FPush<3>*>(function)) {
      out << "push " << push3->GetValues()[0] << " " << push3->GetValues()[1] << " " << push3->GetValues()[2];
    } else if (auto* push4 = dynamic_cast<FPush<4>*>(function)) {
      out << "push " << push4->GetValues()[0] << " " << push4->GetValues()[1] << " " << push4->GetValues()[2]
          << " " << push4->GetValues()[3];
    } else {
      out << function->GetClassName() << " " << step.argCount;
    }
    out << "\n";
  }
  return out.str();
}

}  // namespace TL50
