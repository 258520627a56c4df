// The walking character of the model tests, the benchmarks and the demo, as
// plain data: the bones in their bind pose, two skinned meshes with their
// materials, a looping walk, a camera and the three ways it is drawn. The
// file writers (p3d_writer.h) walk this description; nothing here knows a
// file format.
//
// Conventions: positions in metres, y up, the character facing -z (towards
// the camera). Rotations are quaternions in the usual form (x, y, z, w),
// rotating column vectors; bone matrices act on column vectors with the
// translation in column 3, and a bone's world matrix is its parent's world
// matrix times its local one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/matrix.h"
#include "core/base/vec.h"

namespace TL50 {
namespace model_writer {

// A rotation in the usual form.
struct TRotation {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  static TRotation AxisAngle(const TVec3& axis, float radians);
  // This rotation after the other one: (a * b) rotates by b, then by a.
  TRotation operator*(const TRotation& b) const;
  // The 3x3 rotation in rows and columns 0..2 of a matrix acting on column
  // vectors.
  TMat4 ToMatrix() const;
};

// Translation, rotation and scale of a bone relative to its parent.
struct TBonePose {
  TVec3 translation;
  TRotation rotation;
  TVec3 scale{1.0f, 1.0f, 1.0f};

  // T x R x S, acting on column vectors.
  TMat4 ToMatrix() const;
};

struct TCharacterBone {
  std::string name;      // what skin joints call the bone
  std::string nodeName;  // what the walk's channels and attached meshes call it
  int32_t parent;        // index of the parent, -1 for the root
  TBonePose bind;        // relative to the parent (unscaled)
};

struct TCharacterInfluence {
  int32_t joint;  // index into the mesh's joints
  float weight;
};

struct TCharacterVertex {
  TVec3 position;  // at the bind pose, in model space
  TVec3 normal;
  TVec2 texCoord;
  std::vector<TCharacterInfluence> influences;  // at most four, weights summing to 1
};

struct TCharacterMaterial {
  std::string name;
  std::string texture;  // the image file's name, beside the model file; none: a plain colour
  TVec4 diffuse;        // r, g, b, a; white under a texture (the picture holds the colour)
  TVec4 ambient;
  TVec4 specular;
  float power;
};

struct TCharacterMesh {
  std::string name;
  int32_t material;                  // index into the materials
  std::vector<int32_t> joints;       // bone index of each joint
  std::vector<TCharacterVertex> vertices;
  std::vector<uint32_t> indices;     // a triangle list, clockwise seen from outside
};

// A mesh carried rigidly by one bone (no skin): its vertices are in the
// bone's space.
struct TCharacterProp {
  std::string name;
  int32_t material;  // index into the materials
  int32_t bone;
  std::vector<TCharacterVertex> vertices;  // no influences
  std::vector<uint32_t> indices;           // a triangle list, clockwise seen from outside
};

// One key per frame for every animated bone; bones without a channel keep
// their bind pose.
struct TCharacterChannel {
  int32_t bone;
  std::vector<TBonePose> keys;
};

struct TCharacterAnimation {
  std::string name;
  float duration;  // seconds; key k starts at k x duration / key count
  std::vector<TCharacterChannel> channels;
};

// Where the camera stands: its placement in the scene as a matrix acting on
// row vectors (rows 0..2 its right, up and viewing axes, row 3 its
// position), so the view matrix is its inverse. It looks along its +z.
struct TCharacterCamera {
  std::string name;
  TMat4 placement;
};

enum class TCharacterLook { kLit, kToonShaded, kInked };

// One drawn copy of the character: a model of both meshes whose effects
// give it the look.
struct TCharacterModel {
  std::string name;
  TCharacterLook look;
};

struct TCharacter {
  std::string skeletonName;
  std::vector<TCharacterBone> bones;
  std::vector<TCharacterMaterial> materials;
  std::vector<TCharacterMesh> meshes;
  // The hat on the head. Only the COLLADA copy wears it: the binary file
  // has no meshes attached to bones.
  TCharacterProp hat;
  TCharacterAnimation walk;
  TCharacterCamera camera;
  std::vector<TCharacterModel> models;
  std::string rampTexture;  // the toon shading's ramp
  float inkWidth;           // pixels

  // World matrices of the bones at the bind pose, or posed by the walk's
  // key k.
  std::vector<TMat4> BindWorldMatrices() const;
  std::vector<TMat4> WalkWorldMatrices(size_t key) const;
};

// The character with about 1,400 vertices at detail 1; detail 2 has about
// 3,900 (the benchmarks' copy).
TCharacter BuildWalkingCharacter(int detail);

}  // namespace model_writer
}  // namespace TL50
