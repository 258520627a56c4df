// Parses arbitrary bytes as a whole model file and as one effect message, and
// turns everything parsed into engine values and effects, which are written
// back into messages again.
#include <cstddef>
#include <cstdint>

#include "core/effect/effect_factory.h"
#include "core/model/message_convert.h"
#include "core/model/message_parse.h"
#include "core/model/proto/effect.pb.h"
#include "core/model/proto/p3dfile.pb.h"
#include "fuzz/model_fuzz.h"

namespace {

using namespace TL50;

// Writes to a volatile must be performed, so storing each converted value here keeps its
// conversion from being optimized away.
volatile float gSink;

void Consume(float value) { gSink = value; }
void Consume(const TVec3& v) { Consume(v.x + v.y + v.z); }
void Consume(const TVec4& v) { Consume(v.x + v.y + v.z + v.w); }
void Consume(const TMat4& m) { Consume(m[0] + m[1] + m[2] + m[3]); }

// Each vertex is converted both as a lit vertex and as a colored vertex, and both are written into
// the same local message. That message is then dropped, so only the conversion paths in each
// direction are exercised.
void ConvertMesh(const TlProtoBuf::Mesh& mesh) {
  for (const TlProtoBuf::Vertex& vertex : mesh.vertices()) {
    TLitVertex lit = VertexFromMessage(vertex);
    TColorVertex colored = ColorVertexFromMessage(vertex);
    Consume(lit.position + lit.normal + colored.position);
    TlProtoBuf::Vertex back;
    VertexToMessage(lit, &back);
    ColorVertexToMessage(colored, &back);
  }
  // The primitive type makes a round trip from message to int and back, and the resulting message
  // value is consumed.
  int primitive = PrimitiveTypeFromMessage(mesh.primitive_type());
  Consume(static_cast<float>(PrimitiveTypeToMessage(primitive)));
}

void ConvertEffect(const TlProtoBuf::Effect& message) {
  // A null handle means the factory rejected the message, and nothing more is done with it.
  TEffectHandle effect = CreateEffectFromMessage("models/fuzz/model", message);
  if (!effect) return;
  effect->HasChanged();
  // The effect is written back after its change query has run, and the integer result is cast only
  // so it can be consumed.
  Consume(static_cast<float>(WriteEffectBack(*effect)));
}

void ConvertFile(const TlProtoBuf::P3dFile& file) {
  for (const TlProtoBuf::SkeletalAnimation& animation : file.animations()) {
    for (const auto& channel : animation.channels()) {
      // A rotation is a Quat message, and its inner value is read as a Vec4.
      for (const TlProtoBuf::Quat& rotation : channel.rotations()) {
        Consume(Vec4FromMessage(rotation.value()));
      }
      for (const TlProtoBuf::Vec3& v : channel.translations()) Consume(Vec3FromMessage(v));
      for (const TlProtoBuf::Vec3& v : channel.scales()) Consume(Vec3FromMessage(v));
    }
  }
  for (const TlProtoBuf::Camera& camera : file.cameras()) {
    TlProtoBuf::Mat4 back;
    // The camera matrix makes a round trip into a local message that is then discarded.
    Mat4ToMessage(Mat4FromMessage(camera.matrix()), &back);
  }
  for (const TlProtoBuf::Mesh& mesh : file.meshes()) ConvertMesh(mesh);
  for (const TlProtoBuf::Skin& skin : file.skins()) {
    // A skin's mesh goes through the same conversion as a plain mesh, and its inverse bind
    // matrices are read afterwards.
    ConvertMesh(skin.mesh());
    for (const TlProtoBuf::Mat4& matrix : skin.inverse_bind_matrices()) {
      Consume(Mat4FromMessage(matrix));
    }
  }
  for (const TlProtoBuf::Model& model : file.models()) {
    Consume(Mat4FromMessage(model.transform()));
    for (const auto& bone : model.skeleton().bones()) {
      Consume(Vec3FromMessage(bone.translation()));
      Consume(Vec4FromMessage(bone.rotation().value()));
    }
    // Effects nested in a model file reach the same factory as the stand-alone effect message
    // parsed below.
    for (const auto& entry : model.meshes()) ConvertEffect(entry.effect());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpModelFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TlProtoBuf::P3dFile file;
  // The same bytes are parsed twice, once as a whole file and once as an effect. Each parse is
  // independent, so either, both or neither may succeed.
  if (ParseModelMessage(data, size, file)) ConvertFile(file);
  TlProtoBuf::Effect effect;
  if (ParseModelMessage(data, size, effect)) {
    ConvertEffect(effect);
    TlProtoBuf::Material material;
    // The material and the ink color are read even when their submessages are unset. Protobuf
    // accessors return default instances in that case.
    MaterialToMessage(MaterialFromMessage(effect.effect3d().material()), &material);
    Consume(ColorFromMessage(effect.inking_effect().ink_color()).a);
  }
  return 0;
}
