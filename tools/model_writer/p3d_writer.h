// The walking character as a model file's message: the walk, the camera,
// both skinned meshes and one model per look.
#pragma once

#include "core/model/proto/p3dfile.pb.h"
#include "tools/model_writer/walking_character.h"

namespace TL50 {
namespace model_writer {

// Texture names are written as the effects look them up: the lit effects'
// beside the model file (a bare name), the toon shading's by the name as
// stored, so under textureFolder + "/" + name.
TlProtoBuf::P3dFile WriteCharacterP3d(const TCharacter& character, const std::string& textureFolder);

// The quaternion a model file stores for a rotation: the conjugate of the
// usual one (the file's quaternions give the matrix that rotates row
// vectors, used on column vectors).
TVec4 FileQuaternion(const TRotation& rotation);

}  // namespace model_writer
}  // namespace TL50
