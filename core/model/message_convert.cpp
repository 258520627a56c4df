/*
 * Converts between engine values and their model-file message forms, one reader and one writer per
 * type. Compound types are built from the smaller converters: matrices from four Vec4 rows,
 * materials from four colours, vertices from vectors plus a packed colour. Readers take the fields
 * as they are, and writers set each field they carry, creating sub-messages through the mutable
 * accessors.
 */
#include "core/model/message_convert.h"

namespace TL50 {

// The byte length is passed explicitly in both directions, so embedded zero bytes survive the
// conversion.
TString MessageText(const std::string& text) { return TString(text.data(), unsigned(text.size())); }

std::string MessageString(const TString& text) { return std::string(text.CStr(), size_t(text.ByteLength())); }

TVec2 Vec2FromMessage(const TlProtoBuf::Vec2& message) {
  return TVec2(message.x(), message.y());
}

void Vec2ToMessage(const TVec2& value, TlProtoBuf::Vec2* message) {
  message->set_x(value.x);
  message->set_y(value.y);
}

TVec3 Vec3FromMessage(const TlProtoBuf::Vec3& message) {
  return TVec3(message.x(), message.y(), message.z());
}

void Vec3ToMessage(const TVec3& value, TlProtoBuf::Vec3* message) {
  message->set_x(value.x);
  message->set_y(value.y);
  message->set_z(value.z);
}

TVec4 Vec4FromMessage(const TlProtoBuf::Vec4& message) {
  return TVec4(message.x(), message.y(), message.z(), message.w());
}

void Vec4ToMessage(const TVec4& value, TlProtoBuf::Vec4* message) {
  message->set_x(value.x);
  message->set_y(value.y);
  message->set_z(value.z);
  message->set_w(value.w);
}

TMat4 Mat4FromMessage(const TlProtoBuf::Mat4& message) {
  // Message rows 0..3 fill the matrix rows in order, and Mat4ToMessage reads value[0..3] the same
  // way, so the two match.
  return TMat4(Vec4FromMessage(message.row0()), Vec4FromMessage(message.row1()),
               Vec4FromMessage(message.row2()), Vec4FromMessage(message.row3()));
}

void Mat4ToMessage(const TMat4& value, TlProtoBuf::Mat4* message) {
  Vec4ToMessage(value[0], message->mutable_row0());
  Vec4ToMessage(value[1], message->mutable_row1());
  Vec4ToMessage(value[2], message->mutable_row2());
  Vec4ToMessage(value[3], message->mutable_row3());
}

TColor ColorFromMessage(const TlProtoBuf::Color& message) {
  // Both directions go through TPackedColor, whose packed form holds one byte per channel.
  return TColor(TPackedColor(message.argb()));
}

void ColorToMessage(const TColor& value, TlProtoBuf::Color* message) {
  message->set_argb(TPackedColor(value).argb);
}

TMaterial MaterialFromMessage(const TlProtoBuf::Material& message) {
  TMaterial material;
  material.diffuse = ColorFromMessage(message.diffuse());
  material.ambient = ColorFromMessage(message.ambient());
  material.specular = ColorFromMessage(message.specular());
  material.emissive = ColorFromMessage(message.emissive());
  material.power = message.power();
  return material;
}

void MaterialToMessage(const TMaterial& value, TlProtoBuf::Material* message) {
  ColorToMessage(value.ambient, message->mutable_ambient());
  ColorToMessage(value.emissive, message->mutable_emissive());
  ColorToMessage(value.diffuse, message->mutable_diffuse());
  ColorToMessage(value.specular, message->mutable_specular());
  message->set_power(value.power);
}

TLitVertex VertexFromMessage(const TlProtoBuf::Vertex& message) {
  TLitVertex vertex;
  vertex.position = Vec3FromMessage(message.position());
  vertex.normal = Vec3FromMessage(message.normal());
  vertex.texCoord = Vec2FromMessage(message.tex_coord());
  return vertex;
}

void VertexToMessage(const TLitVertex& value, TlProtoBuf::Vertex* message) {
  Vec3ToMessage(value.position, message->mutable_position());
  Vec3ToMessage(value.normal, message->mutable_normal());
  Vec2ToMessage(value.texCoord, message->mutable_tex_coord());
}

TColorVertex ColorVertexFromMessage(const TlProtoBuf::Vertex& message) {
  TColorVertex vertex;
  vertex.position = Vec3FromMessage(message.position());
  // The packed colour is copied as the raw 32-bit value, not turned into a TColor.
  vertex.color = message.color().argb();
  vertex.texCoord = Vec2FromMessage(message.tex_coord());
  return vertex;
}

void ColorVertexToMessage(const TColorVertex& value, TlProtoBuf::Vertex* message) {
  Vec3ToMessage(value.position, message->mutable_position());
  message->mutable_color()->set_argb(value.color);
  Vec2ToMessage(value.texCoord, message->mutable_tex_coord());
}

namespace {

// Renderer primitive type of each file value 1..6.
constexpr int kRendererPrimitiveOfFileValue[] = {4, 6, 5, 2, 3, 1};

}  // namespace

// Indexed by fileValue - 1; for example, file value 2 reads table[1] and gives renderer 6. Values
// outside 1..6 never reach the table.
int PrimitiveTypeFromMessage(int fileValue) {
  if (fileValue < 1 || fileValue > 6) return 6;
  return kRendererPrimitiveOfFileValue[fileValue - 1];
}

TlProtoBuf::PrimitiveType PrimitiveTypeToMessage(int rendererValue) {
  // Linear search over the six table entries; renderer 4 is found at index 0 and returns file
  // value 1. Values missing from the table fall through to TRIANGLE_FAN.
  for (int fileValue = 1; fileValue <= 6; ++fileValue) {
    if (kRendererPrimitiveOfFileValue[fileValue - 1] == rendererValue) {
      return static_cast<TlProtoBuf::PrimitiveType>(fileValue);
    }
  }
  return TlProtoBuf::TRIANGLE_FAN;
}

}  // namespace TL50
