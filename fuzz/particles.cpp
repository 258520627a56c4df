// Decodes its bytes into a small particle effect (members of odd sizes, a
// particle count, statements built from the operator and value-type names
// with any number of arguments, members and literals), loads it, emits,
// updates and draws it on the recording renderer. Nothing may crash or touch
// memory outside a particle record or the scratch stack.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <cstring>
#include <typeinfo>
#include <vector>

#include "core/particle/functions/particle_functions.h"
#include "core/particle/lua_particle_system.h"
#include "core/particle/particle_random.h"
#include "core/render/recording/recording_renderer_impl.h"
#include "core/render/renderer.h"
#include "core/settings/global_settings.h"
#include "core/texture/texture.h"
#include "tests/core/texture/fake_texture.h"

namespace {

using namespace TL50;

// A byte cursor that yields 0 once the input runs out, so decoding always finishes on short input.
class TReader {
 public:
  TReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
  uint8_t Next() { return mPosition < mSize ? mData[mPosition++] : 0; }
  bool AtEnd() const { return mPosition >= mSize; }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mPosition = 0;
};

const char* const kTypeNames[] = {
    "assign", "lt", "le", "add", "unm", "mul", "div", "sub", "index", "vindex", "newindex",
    "fTimeScale", "fAge", "fPick", "fSelect", "fFade", "fHsl", "fOpenCycle", "fClosedCycle",
    "fAlpha", "fDebug", "fDistance", "f2dRadius", "f2dRotation", "fVec", "fRange", "fExpire",
    "fLess", "fLessEqual", "fUnknown", ""};
// This is the modulus for picking a type name, and it counts every entry, including "fUnknown".
constexpr int kTypeCount = int(sizeof(kTypeNames) / sizeof(kTypeNames[0]));

const char* const kRendererMembers[] = {"pPosition", "pUp", "pScale", "pColor", "pFrame"};

// The byte modulo 8 picks 0, -1, the NaN text "0/0", 1e30, or a decimal. For example, byte 13 (13
// % 8 = 5) followed by byte 47 gives "-115.7".
std::string Number(TReader& in) {
  const uint8_t b = in.Next();
  switch (b % 8) {
    case 0: return "0";
    case 1: return "-1";
    case 2: return "0/0";
    case 3: return "1e30";
    default: return std::to_string(int(b) - 128) + "." + std::to_string(in.Next() % 10);
  }
}

std::string Expression(TReader& in, int members, int depth) {
  const uint8_t kind = in.Next();
  // The kind byte is consumed even here. Past depth 6, or at the end of the input, a number is
  // returned, which bounds the recursion. At the end every byte is 0, so the number is "0".
  if (depth > 6 || in.AtEnd()) return Number(in);
  switch (kind % 6) {
    case 0:
      return Number(in);
    case 1: {
      // Indices 0 to 4 name renderer members and higher ones name allocated members. With 2
      // members, 6 maps to m1, so only members that exist are referenced.
      const int which = in.Next() % (members + 5);
      return which < 5 ? kRendererMembers[which] : "m" + std::to_string(which - 5);
    }
    case 2: {
      const int count = in.Next() % 6;
      std::string text = "{";
      for (int i = 0; i < count; ++i) text += (i ? "," : "") + Number(in);
      return text + "}";
    }
    default: {
      const char* name = kTypeNames[in.Next() % kTypeCount];
      const int arity = in.Next() % 6;
      std::string text = std::string("CreateValue('") + name + "',{";
      // Each CreateValue argument is a nested expression one level deeper.
      for (int i = 0; i < arity; ++i) text += (i ? "," : "") + Expression(in, members, depth + 1);
      return text + "})";
    }
  }
}

std::string DecodeEffect(TReader& in) {
  std::string effect;
  const int members = in.Next() % 6;
  for (int i = 0; i < members; ++i) {
    const uint8_t b = in.Next();
    // Bytes 250 to 255 keep their full value as the size, and any other byte becomes 0 to 8. For
    // example, 251 gives 251 and 20 gives 2.
    const int size = b >= 250 ? b : b % 9;
    effect += "m" + std::to_string(i) + " = Allocate(" + std::to_string(size) + ")\n";
  }
  effect += "SetNumParticles(" + std::to_string(in.Next() % 64) + ")\n";
  const int statements = in.Next() % 12;
  for (int i = 0; i < statements && !in.AtEnd(); ++i) {
    const uint8_t target = in.Next();
    const std::string value = Expression(in, members, 0);
    // Targets 0 and 1 are top-level Init and Anim calls. Targets 2 and 3 call the member's Init or
    // Anim only when the member is set.
    switch (target % 4) {
      case 0: effect += "Init(" + value + ")\n"; break;
      case 1: effect += "Anim(" + value + ")\n"; break;
      default: {
        const int which = in.Next() % (members + 5);
        const std::string member = which < 5 ? kRendererMembers[which] : "m" + std::to_string(which - 5);
        effect += "if " + member + " then " + member + (target % 4 == 2 ? ":Init(" : ":Anim(") + value + ") end\n";
      }
    }
  }
  effect += "function Update(s) CreateParticles(" + std::to_string(in.Next() % 16) + ") end\n";
  return effect;
}

// The animation program's plan must do what its stream does, on copies of
// the live records (cycles count their evaluations, so programs with them
// are left out).
void CheckPlanAgainstStream(TLuaParticleSystem& system) {
  const TParticleStream& stream = system.GetAnimStream();
  for (const TParticleStep& step : stream) {
    const TParticleFunction& function = *step.function;
    if (typeid(function) == typeid(FOpenCycle) || typeid(function) == typeid(FClosedCycle)) return;
  }
  TParticlePlan plan;
  plan.Build(stream, system.GetRecordWidth());
  const int32_t width = system.GetRecordWidth();
  TParticleList& live = system.GetCollection().GetLiveList();
  TParticleList::TIterator it = live.Begin();
  // At most the first four live particles are compared.
  for (int32_t remaining = std::min(live.Size(), 4); remaining > 0; --remaining, it->Next()) {
    std::vector<float> copies[2];
    bool results[2];
    bool alive[2];
    for (int run = 0; run < 2; ++run) {
      // Each run works on its own copy of the record, so both runs start from identical data and
      // the live record stays untouched.
      copies[run].assign(it->Get(), it->Get() + width);
      // Reseeding before each run makes both runs draw the same random numbers.
      SeedParticleRandomForTests(99);
      TParticleScratch scratch;
      TParticleContext context;
      context.record = copies[run].data();
      context.recordWidth = width;
      context.elapsed = 16;
      TParticleArgs args;
      args.system = &system;
      args.stack = &scratch.stack;
      results[run] = run == 0 ? RunParticleProgram(stream, context, args) : plan.Run(context, args);
      alive[run] = context.alive;
    }
    // memcmp compares bits, so even NaN results must match exactly.
    if (results[0] != results[1] || alive[0] != alive[1] ||
        std::memcmp(copies[0].data(), copies[1].data(), size_t(width) * sizeof(float)) != 0) {
      __builtin_trap();
    }
  }
  // The seed is restored to the one set at start-up before the system updates.
  SeedParticleRandomForTests(1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The recording factory is installed before the renderer instance is first fetched.
  TRenderer::SetImplFactory([] { return std::make_unique<TRecordingRendererImpl>(false); });
  TRenderer* renderer = TRenderer::GetInstance();
  renderer->SetOption("initcache", "1");
  renderer->SetViewport(TRect(0, 0, 640, 480));
  SeedParticleRandomForTests(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TReader in(data, size);
  // The low bit of the first byte picks the setting, which is in place before the effect loads.
  SetGlobalSetting("lpsonescript", (in.Next() & 1) ? "1" : "");
  const std::string effect = DecodeEffect(in);
  // Setting FUZZ_PRINT_EFFECT prints the decoded effect script to stderr.
  if (std::getenv("FUZZ_PRINT_EFFECT")) std::fprintf(stderr, "%s\n", effect.c_str());

  TLuaParticleSystem system;
  system.GetRenderer()->SetTexture(std::make_shared<TFakeTexture>(8, 8));
  system.Load(effect.c_str());
  TRenderer* renderer = TRenderer::GetInstance();
  for (int frame = 0; frame < 3; ++frame) {
    // The check runs on the records left by the previous frame, before each 16 ms update.
    CheckPlanAgainstStream(system);
    system.Update(16);
    // End2d and EndDraw are called only when the matching Begin call succeeded.
    if (renderer->BeginDraw()) {
      if (renderer->Begin2d()) {
        const TVec3 offset(3, 4, 0);
        system.Draw(&offset);
        renderer->End2d();
      }
      renderer->EndDraw(1);
    }
  }
  return 0;
}
