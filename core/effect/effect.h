// Effects: how geometry is drawn (blend mode, depth, cull and write
// switches, alpha test; textures and lighting in the subclasses).
//
// The renderer always draws through a current effect. Before each pass it
// binds the effect's texture, lets the effect store its settings as the
// device's desired state (Apply) and either batches the vertices or lets the
// effect draw them itself (Draw). An effect may chain a next effect, which
// draws the same vertices again as a further pass.
//
// Settings change only through setters that mark the effect changed when the
// value really differs; the renderer consumes that mark through HasChanged and
// flushes its batch. Effects are shared objects (Create, Clone).
//
// Threads: a model file's effects are made and read from their messages on
// the thread that loads the file (normally the loader), before anything
// else sees them; from then on they are set, applied and drawn on the main
// thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/tstring.h"
#include "core/texture/texture.h"

namespace TlProtoBuf {
class Effect;
}  // namespace TlProtoBuf

namespace TL50 {

class TRendererImpl;
class TRendererState;
class TVertexArray;

class TEffect;
using TEffectHandle = std::shared_ptr<TEffect>;

// Cull modes of an effect; any other value draws without culling.
enum : int32_t {
  kEffectCullNone = 1,
  kEffectCullClockwise = 2,
  kEffectCullCounterClockwise = 3,
};

class TEffect : public std::enable_shared_from_this<TEffect> {
 public:
  static TEffectHandle Create();

  // Blend mode 0, cull none, colour and alpha write on, no depth test or
  // write, alpha-test reference 1, no next effect.
  TEffect();
  TEffect& operator=(const TEffect&) = delete;

  static const void* GetClassId();
  virtual const char* GetClassName() const { return "TEffect"; }
  virtual bool IsKindOf(const void* classId) const { return classId == GetClassId(); }
  virtual bool IsA(const void* classId) const { return IsKindOf(classId); }
  virtual ~TEffect();

  // A new effect of the same class with the same settings and change mark;
  // the next effect and the texture are shared with this one, not copied.
  virtual TEffectHandle Clone() const;

  // Stores the settings as the implementation's desired state. True: the
  // renderer may batch the vertices; false: it calls Draw instead.
  virtual bool Apply(TRendererImpl& impl, TRendererState& state);

  // Draws one pass itself, for effects whose Apply answers false; the base
  // draws nothing.
  virtual void Draw(TRendererState& state, int32_t primitiveType, const TVertexArray& vertices,
                    const uint16_t* indices, int32_t indexCount);

  // True once after any setting of this effect changed; otherwise the next
  // effect's answer (false without one).
  virtual bool HasChanged();

  // The settings of lit 3D drawing: cull counter-clockwise, depth test and
  // write on. The change mark is not touched.
  virtual void SetDefaults();

  // The texture to bind for the pass; none for the base.
  virtual TTextureHandle GetTexture() const { return TTextureHandle(); }

  // Writes the settings into a model-file effect message.
  virtual void WriteMessage(TlProtoBuf::Effect* message) const;
  // Reads the settings from a model-file effect message; baseName is the
  // base name of the model file's container ("models/hero" for
  // "models/hero.p3d"), whose folder part texture names are resolved
  // against.
  virtual void ReadMessage(const TString& baseName, const TlProtoBuf::Effect& message);

  // Blend modes are the device's 0..6; -1 when a file left it unset. Modes 1
  // and 5 also switch the alpha test off (reference 0), every other mode
  // sets the reference to 1.
  void SetBlendMode(int32_t mode);
  int32_t GetBlendMode() const { return mBlendMode; }
  void SetCullMode(int32_t mode) { SetSetting(mCullMode, mode); }
  int32_t GetCullMode() const { return mCullMode; }
  void SetColorWrite(bool on) { SetSetting(mColorWrite, on); }
  bool GetColorWrite() const { return mColorWrite; }
  void SetAlphaWrite(bool on) { SetSetting(mAlphaWrite, on); }
  bool GetAlphaWrite() const { return mAlphaWrite; }
  void SetDepthTest(bool on) { SetSetting(mDepthTest, on); }
  bool GetDepthTest() const { return mDepthTest; }
  void SetDepthWrite(bool on) { SetSetting(mDepthWrite, on); }
  bool GetDepthWrite() const { return mDepthWrite; }
  // Pixels with a smaller alpha are not drawn; 0 turns the test off.
  void SetAlphaTestRef(uint8_t reference) { SetSetting(mAlphaTestRef, reference); }
  uint8_t GetAlphaTestRef() const { return mAlphaTestRef; }
  // A next effect whose own chain leads back to this effect is refused.
  void SetNext(const TEffectHandle& next);
  const TEffectHandle& GetNext() const { return mNext; }

 protected:
  TEffect(const TEffect&) = default;  // for Clone

  // Stores the value and marks the effect changed when it differs.
  template <class T>
  void SetSetting(T& field, const T& value) {
    if (field != value) {
      field = value;
      mChanged = true;
    }
  }

 private:
  TEffectHandle mNext;
  int32_t mBlendMode = 0;
  int32_t mCullMode = kEffectCullNone;
  bool mColorWrite = true;
  bool mAlphaWrite = true;
  bool mDepthTest = false;
  bool mDepthWrite = false;
  uint8_t mAlphaTestRef = 1;
  bool mChanged = false;
};

}  // namespace TL50
