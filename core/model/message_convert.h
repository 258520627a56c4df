// Conversions between the engine's values and the small value messages of
// the model file: vectors, quaternions, matrices, colours, materials,
// vertices and primitive types.
//
// Reading never looks at presence: an absent scalar reads as 0 and an absent
// sub-message reads through its type's default instance (all zeros), so an
// absent colour is transparent black and an absent matrix the zero matrix.
// Writing sets every field it writes, creating sub-messages as needed.
#pragma once

#include <string>

#include "core/base/color.h"
#include "core/base/matrix.h"
#include "core/base/tstring.h"
#include "core/base/vec.h"
#include "core/model/proto/color.pb.h"
#include "core/model/proto/mat.pb.h"
#include "core/model/proto/material.pb.h"
#include "core/model/proto/mesh.pb.h"
#include "core/model/proto/quat.pb.h"
#include "core/model/proto/vec.pb.h"
#include "core/model/proto/vertex.pb.h"
#include "core/render/render_state.h"
#include "core/render/vertex_array.h"

namespace TL50 {

// A text field of a message (names, file names) as an engine string, and
// back; every byte is kept.
TString MessageText(const std::string& text);
std::string MessageString(const TString& text);

TVec2 Vec2FromMessage(const TlProtoBuf::Vec2& message);
void Vec2ToMessage(const TVec2& value, TlProtoBuf::Vec2* message);

TVec3 Vec3FromMessage(const TlProtoBuf::Vec3& message);
void Vec3ToMessage(const TVec3& value, TlProtoBuf::Vec3* message);

// Also quaternions (x, y, z, w; w the scalar part), held in Quat.value.
TVec4 Vec4FromMessage(const TlProtoBuf::Vec4& message);
void Vec4ToMessage(const TVec4& value, TlProtoBuf::Vec4* message);

// row0..row3 are the matrix's rows 0..3.
TMat4 Mat4FromMessage(const TlProtoBuf::Mat4& message);
void Mat4ToMessage(const TMat4& value, TlProtoBuf::Mat4* message);

// argb is a packed 0xAARRGGBB colour; each byte maps to channel / 255.
TColor ColorFromMessage(const TlProtoBuf::Color& message);
void ColorToMessage(const TColor& value, TlProtoBuf::Color* message);

// The message orders its colours ambient, emissive, diffuse, specular.
TMaterial MaterialFromMessage(const TlProtoBuf::Material& message);
void MaterialToMessage(const TMaterial& value, TlProtoBuf::Material* message);

// Position, normal and texture coordinate; the colour is not used.
TLitVertex VertexFromMessage(const TlProtoBuf::Vertex& message);
void VertexToMessage(const TLitVertex& value, TlProtoBuf::Vertex* message);

// Position, the 32-bit colour unchanged, texture coordinate; the normal is
// not used.
TColorVertex ColorVertexFromMessage(const TlProtoBuf::Vertex& message);
void ColorVertexToMessage(const TColorVertex& value, TlProtoBuf::Vertex* message);

// The file's primitive numbering (1..6) to the renderer's (1 point list,
// 2 line list, 3 line strip, 4 triangle list, 5 triangle strip, 6 triangle
// fan); a file value outside 1..6 gives 6.
int PrimitiveTypeFromMessage(int fileValue);
// The inverse on the six renderer values; anything else gives 2.
TlProtoBuf::PrimitiveType PrimitiveTypeToMessage(int rendererValue);

}  // namespace TL50
