/*
 * Builds the walking character procedurally: a 21-bone skeleton in bind pose, two skinned meshes
 * of tubes along bone segments plus a head sphere, a hat riding the head bone, a 30-key walk
 * cycle, a camera and three looks. BuildWalkingCharacter computes the bind world matrices first
 * and hands them to TMeshBuilder. The builder appends vertices and triangles to one mesh at a time
 * and registers each bone it skins to in that mesh's joint list on first use. ShareChestWeights
 * then rewrites the body's chest-only vertices before the meshes are moved into the character. The
 * TRotation, TBonePose and TCharacter methods at the end supply the quaternion maths and
 * parent-to-child matrix chaining.
 */
#include "tools/model_writer/walking_character.h"

#include <cmath>
#include <initializer_list>

namespace TL50 {
namespace model_writer {

namespace {

constexpr float kPi = 3.14159265358979f;

float Degrees(float degrees) { return degrees * kPi / 180.0f; }

const TVec3 kAxisX(1.0f, 0.0f, 0.0f);
const TVec3 kAxisY(0.0f, 1.0f, 0.0f);
const TVec3 kAxisZ(0.0f, 0.0f, 1.0f);

// Bone indices.
enum : int32_t {
  // The order must match the order Bones() pushes them. Code also steps along a limb by adding 1,
  // 2 or 3 to its first bone (shoulder + 1 is the upper arm), so each limb must stay four
  // consecutive entries.
  kHips, kSpine, kChest, kNeck, kHead,
  kLeftShoulder, kLeftUpperArm, kLeftLowerArm, kLeftHand,
  kRightShoulder, kRightUpperArm, kRightLowerArm, kRightHand,
  kLeftUpperLeg, kLeftLowerLeg, kLeftFoot, kLeftToe,
  kRightUpperLeg, kRightLowerLeg, kRightFoot, kRightToe,
  kBoneCount
};

TCharacterBone Bone(const char* name, int32_t parent, const TVec3& translation,
                    const TRotation& rotation = TRotation()) {
  TCharacterBone bone;
  bone.name = name;
  // The node name is the bone name with "node_" in front, so Hips gets node_Hips.
  bone.nodeName = std::string("node_") + name;
  bone.parent = parent;
  bone.bind.translation = translation;
  bone.bind.rotation = rotation;
  return bone;
}

// Each bone is pushed after its parent, which the world-matrix methods need since they read the
// parent's result while filling the child's. Translations are offsets in the parent's frame: the
// hips stand 0.95 up, so the chest's origin is at 0.95 + 0.12 + 0.18 = 1.25.
std::vector<TCharacterBone> Bones() {
  std::vector<TCharacterBone> bones;
  bones.push_back(Bone("Hips", -1, TVec3(0.0f, 0.95f, 0.0f)));
  bones.push_back(Bone("Spine", kHips, TVec3(0.0f, 0.12f, 0.0f)));
  bones.push_back(Bone("Chest", kSpine, TVec3(0.0f, 0.18f, 0.0f)));
  bones.push_back(Bone("Neck", kChest, TVec3(0.0f, 0.22f, 0.0f)));
  bones.push_back(Bone("Head", kNeck, TVec3(0.0f, 0.10f, 0.0f), TRotation::AxisAngle(kAxisX, Degrees(6.0f))));
  for (int side = 0; side < 2; ++side) {
    // x mirrors the left side onto the right: the left shoulder sits at +0.07 and the right at
    // -0.07, and the upper arms turn +8° and -8° about Z.
    const float x = side == 0 ? 1.0f : -1.0f;
    const std::string prefix = side == 0 ? "Left" : "Right";
    const int32_t shoulder = side == 0 ? kLeftShoulder : kRightShoulder;
    bones.push_back(Bone((prefix + "Shoulder").c_str(), kChest, TVec3(0.07f * x, 0.17f, 0.0f)));
    bones.push_back(Bone((prefix + "UpperArm").c_str(), shoulder, TVec3(0.12f * x, 0.0f, 0.0f),
                         TRotation::AxisAngle(kAxisZ, Degrees(8.0f * x))));
    bones.push_back(Bone((prefix + "LowerArm").c_str(), shoulder + 1, TVec3(0.0f, -0.27f, 0.0f)));
    bones.push_back(Bone((prefix + "Hand").c_str(), shoulder + 2, TVec3(0.0f, -0.24f, 0.0f)));
  }
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? 1.0f : -1.0f;
    const std::string prefix = side == 0 ? "Left" : "Right";
    const int32_t upper = side == 0 ? kLeftUpperLeg : kRightUpperLeg;
    bones.push_back(Bone((prefix + "UpperLeg").c_str(), kHips, TVec3(0.1f * x, -0.05f, 0.0f)));
    bones.push_back(Bone((prefix + "LowerLeg").c_str(), upper, TVec3(0.0f, -0.42f, 0.0f)));
    bones.push_back(Bone((prefix + "Foot").c_str(), upper + 1, TVec3(0.0f, -0.41f, 0.0f)));
    bones.push_back(Bone((prefix + "Toe").c_str(), upper + 2, TVec3(0.0f, -0.05f, -0.1f)));
  }
  return bones;
}

// ToMatrix stores translation in the w of the first three rows, so this reads the bone's origin in
// model space.
TVec3 Origin(const TMat4& world) { return TVec3(world[0].w, world[1].w, world[2].w); }

// Builds the vertices and triangles of one mesh: tubes along bone segments
// and a sphere, skinned to the bones they follow.
class TMeshBuilder {
 public:
  // Detail 1 gives 12 sides and 5 rings per tube; detail 2 gives 24 and 7. The builder keeps
  // references to the mesh and the world matrices, so both must outlive it.
  TMeshBuilder(TCharacterMesh& mesh, const std::vector<TMat4>& world, int detail)
      : mMesh(mesh), mWorld(world), mSides(12 * detail), mRings(3 + 2 * detail) {}

  // A tube from bone's origin to `to` (model space), radius r0 there and r1
  // at the end; its first quarter blends into `startBlend`, its last into
  // `endBlend` (-1: none), half and half where two tubes meet. Closed at
  // both ends.
  void Tube(int32_t bone, const TVec3& to, float r0, float r1, int32_t startBlend, int32_t endBlend) {
    const TVec3 from = Origin(mWorld[size_t(bone)]);
    TVec3 axis = to - from;
    const float length = axis.Length();
    // The bone's origin and `to` must differ, since the axis is divided by its length.
    axis /= length;
    // X is used instead of Y when the axis lies within about 26° of Y (|y| >= 0.9), which keeps
    // the cross product away from zero length. Together u, v and axis form the frame the rings are
    // laid out in.
    TVec3 u = TVec3::Cross(std::fabs(axis.y) < 0.9f ? kAxisY : kAxisX, axis);
    u.Normalize();
    const TVec3 v = TVec3::Cross(axis, u);
    const size_t first = mMesh.vertices.size();
    for (int ring = 0; ring < mRings; ++ring) {
      const float t = float(ring) / float(mRings - 1);
      const float radius = r0 + (r1 - r0) * t;
      // side runs to mSides inclusive, so the seam is doubled: the last column sits where the
      // first does, but with texture u of 1 instead of 0.
      for (int side = 0; side <= mSides; ++side) {
        const float angle = 2.0f * kPi * float(side) / float(mSides);
        const TVec3 out = u * std::cos(angle) + v * std::sin(angle);
        TCharacterVertex vertex;
        vertex.position = from + axis * (t * length) + out * radius;
        vertex.normal = out;
        vertex.texCoord = TVec2(float(side) / float(mSides), t);
        vertex.influences = Blend(bone, t, startBlend, endBlend);
        mMesh.vertices.push_back(vertex);
      }
    }
    // A tube adds mRings × (mSides + 1) ring vertices plus two cap centres, 67 at detail 1. Its
    // triangles number (mRings - 1) × mSides × 2 plus 2 × mSides for the caps: 120 at detail 1.
    const uint32_t columns = uint32_t(mSides + 1);
    for (int ring = 0; ring + 1 < mRings; ++ring) {
      for (uint32_t side = 0; side < uint32_t(mSides); ++side) {
        const uint32_t a = uint32_t(first) + uint32_t(ring) * columns + side;
        Quad(a, a + 1, a + columns + 1, a + columns);
      }
    }
    // Each cap reuses its end ring's vertices and adds one centre vertex, weighted as that end
    // ring is.
    Cap(first, bone, from, -axis, Blend(bone, 0.0f, startBlend, endBlend));
    Cap(first + size_t(mRings - 1) * columns, bone, from + axis * length, axis, Blend(bone, 1.0f, startBlend, endBlend));
  }

  // A sphere around the point, on one bone.
  void Sphere(int32_t bone, const TVec3& centre, float radius) {
    const size_t first = mMesh.vertices.size();
    // mSides/2 + 1 rows from pole to pole, 7 at detail 1 in polar steps of 30°. The first and last
    // rows collapse onto the poles, and Triangle drops their zero-area triangles.
    const int rows = mSides / 2 + 1;
    for (int row = 0; row < rows; ++row) {
      const float polar = kPi * float(row) / float(rows - 1);
      for (int side = 0; side <= mSides; ++side) {
        const float angle = 2.0f * kPi * float(side) / float(mSides);
        const TVec3 out(std::sin(polar) * std::cos(angle), std::cos(polar), std::sin(polar) * std::sin(angle));
        TCharacterVertex vertex;
        vertex.position = centre + out * radius;
        vertex.normal = out;
        vertex.texCoord = TVec2(float(side) / float(mSides), float(row) / float(rows - 1));
        vertex.influences = {{Joint(bone), 1.0f}};
        mMesh.vertices.push_back(vertex);
      }
    }
    const uint32_t columns = uint32_t(mSides + 1);
    for (int row = 0; row + 1 < rows; ++row) {
      for (uint32_t side = 0; side < uint32_t(mSides); ++side) {
        const uint32_t a = uint32_t(first) + uint32_t(row) * columns + side;
        Quad(a, a + 1, a + columns + 1, a + columns);
      }
    }
  }

 private:
  // Maps a bone to its position in this mesh's joint list, appending it on first use. Joint
  // numbers in influences are therefore in first-use order and differ between meshes.
  int32_t Joint(int32_t bone) {
    for (size_t j = 0; j < mMesh.joints.size(); ++j) {
      if (mMesh.joints[j] == bone) return int32_t(j);
    }
    mMesh.joints.push_back(bone);
    return int32_t(mMesh.joints.size() - 1);
  }

  // Only the first and last quarters blend. At t = 0 the start neighbour gets 0.5, falling to 0 at
  // t = 0.25 (0.25 at t = 0.125); toward t = 1 the end neighbour rises from 0 at 0.75 to 0.5. Two
  // tubes meeting at a bone's origin thus both weight that point half and half. At detail 1 the
  // rings sit at t = 0, 0.25, 0.5, 0.75 and 1, so only the end rings blend.
  std::vector<TCharacterInfluence> Blend(int32_t bone, float t, int32_t startBlend, int32_t endBlend) {
    float other = 0.0f;
    int32_t otherBone = -1;
    if (startBlend >= 0 && t < 0.25f) {
      other = 0.5f * (1.0f - t / 0.25f);
      otherBone = startBlend;
    } else if (endBlend >= 0 && t > 0.75f) {
      other = 0.5f * (t - 0.75f) / 0.25f;
      otherBone = endBlend;
    }
    // The quarter tests are strict, so rings from t = 0.25 to 0.75 keep one influence of weight 1.
    if (other <= 0.0f) return {{Joint(bone), 1.0f}};
    return {{Joint(bone), 1.0f - other}, {Joint(otherBone), other}};
  }

  // Two triangles, each turned clockwise seen from outside (its face
  // normal, by the left-hand rule, along the vertices' normals).
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const std::vector<TCharacterVertex>& v = mMesh.vertices;
    // Orientation is decided per triangle from the geometry, not from the order passed in. A
    // degenerate triangle is skipped first, since a zero face normal gives no direction to
    // compare.
    const TVec3 face = TVec3::Cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (face.LengthSquared() == 0.0f) return;  // a sphere's pole
    const TVec3 outward = v[a].normal + v[b].normal + v[c].normal;
    if (face.Dot(outward) < 0.0f) std::swap(b, c);
    mMesh.indices.insert(mMesh.indices.end(), {a, b, c});
  }

  // A fan closing a tube's ring, facing along `facing`.
  void Cap(size_t ring, int32_t bone, const TVec3& centre, const TVec3& facing,
           const std::vector<TCharacterInfluence>& influences) {
    (void)bone;
    const uint32_t middle = uint32_t(mMesh.vertices.size());
    TCharacterVertex vertex;
    vertex.position = centre;
    vertex.normal = facing;
    vertex.texCoord = TVec2(0.5f, 0.5f);
    vertex.influences = influences;
    mMesh.vertices.push_back(vertex);
    for (int side = 0; side < mSides; ++side) {
      // mSides fan triangles; the doubled seam vertex at ring + mSides closes the fan without
      // wrapping back to index ring.
      const uint32_t a = uint32_t(ring) + uint32_t(side);
      // The ring's vertices keep their side normals; the cap is judged by
      // its own facing.
      const std::vector<TCharacterVertex>& v = mMesh.vertices;
      const TVec3 face = TVec3::Cross(v[a].position - centre, v[a + 1].position - centre);
      // The same rule as Triangle: when the face normal points against facing, the two ring
      // vertices are swapped.
      if (face.Dot(facing) < 0.0f) {
        mMesh.indices.insert(mMesh.indices.end(), {middle, a + 1, a});
      } else {
        mMesh.indices.insert(mMesh.indices.end(), {middle, a, a + 1});
      }
    }
  }

  TCharacterMesh& mMesh;
  const std::vector<TMat4>& mWorld;
  int mSides;
  int mRings;
};

TBonePose Key(const TCharacterBone& bone, const TRotation& turn, const TVec3& scale = TVec3(1.0f, 1.0f, 1.0f)) {
  // Starts from the bind pose, so translation stays at the bind offset unless a case changes it.
  // The turn multiplies on the right of the bind rotation, turning the bone about its own
  // bind-rotated axes, and the scale replaces the bind scale.
  TBonePose pose = bone.bind;
  pose.rotation = bone.bind.rotation * turn;
  pose.scale = scale;
  return pose;
}

TCharacterAnimation Walk(const std::vector<TCharacterBone>& bones) {
  TCharacterAnimation walk;
  walk.name = "Walk";
  walk.duration = 1.5f;
  const int keyCount = 30;
  // Toes, hands and shoulders have no channel: they keep their bind pose.
  const int32_t animated[] = {kHips, kSpine, kChest, kNeck, kHead, kLeftUpperArm, kLeftLowerArm,
                              kRightUpperArm, kRightLowerArm, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot,
                              kRightUpperLeg, kRightLowerLeg, kRightFoot};
  for (int32_t bone : animated) {
    TCharacterChannel channel;
    channel.bone = bone;
    const TCharacterBone& b = bones[size_t(bone)];
    for (int k = 0; k < keyCount; ++k) {
      // phase advances 12° per key (2π/30), so key 29 is one step short of a full cycle and a key
      // 30 would equal key 0.
      const float phase = 2.0f * kPi * float(k) / float(keyCount);
      const bool left = bone == kLeftUpperArm || bone == kLeftLowerArm || bone == kLeftUpperLeg ||
                        bone == kLeftLowerLeg || bone == kLeftFoot;
      // Right-side bones run half a cycle behind, so opposite limbs swing against each other. The
      // arm's -25° and the leg's +25° on the same phase also swing each arm against its own-side
      // leg.
      const float side = left ? phase : phase + kPi;
      TBonePose key;
      switch (bone) {
        case kHips:
          key = Key(b, TRotation::AxisAngle(kAxisY, Degrees(4.0f) * std::sin(phase)));
          // The hips bob twice per cycle: 0.025 above bind height at keys 0 and 15, and 0.025
          // below halfway between (k = 7.5 and 22.5).
          key.translation.y += 0.025f * std::cos(2.0f * phase);
          break;
        case kSpine: key = Key(b, TRotation::AxisAngle(kAxisY, Degrees(-5.0f) * std::sin(phase))); break;
        case kChest:
          // Breathing: an uneven scale while the chest turns.
          key = Key(b,
                    TRotation::AxisAngle(kAxisY, Degrees(-3.0f) * std::sin(phase)) *
                        TRotation::AxisAngle(kAxisX, Degrees(3.0f)),
                    TVec3(1.0f + 0.04f * std::sin(2.0f * phase), 1.0f + 0.06f * std::cos(2.0f * phase), 1.0f));
          break;
        // An identity turn still makes keys, so the neck has a channel that holds its bind pose;
        // ShareChestWeights counts on the neck never moving relative to the chest.
        case kNeck: key = Key(b, TRotation()); break;
        case kHead: key = Key(b, TRotation::AxisAngle(kAxisX, Degrees(4.0f) * std::sin(2.0f * phase))); break;
        case kLeftUpperArm:
        case kRightUpperArm:
          key = Key(b, TRotation::AxisAngle(kAxisX, Degrees(-25.0f) * std::sin(side)));
          break;
        case kLeftLowerArm:
        case kRightLowerArm:
          key = Key(b, TRotation::AxisAngle(kAxisX, Degrees(15.0f + 10.0f * std::sin(side))));
          break;
        case kLeftUpperLeg:
        case kRightUpperLeg:
          key = Key(b, TRotation::AxisAngle(kAxisX, Degrees(25.0f) * std::sin(side)));
          break;
        case kLeftLowerLeg:
        case kRightLowerLeg:
          // max(0, …) lets the knee bend one way only, up to 40°, while sin(side + 1.2) is
          // positive, which is half the cycle; for the other half it stays straight.
          key = Key(b, TRotation::AxisAngle(kAxisX, Degrees(-40.0f) * std::max(0.0f, std::sin(side + 1.2f))));
          break;
        // Among the animated bones only the two feet reach this case.
        default: key = Key(b, TRotation::AxisAngle(kAxisX, Degrees(10.0f) * std::sin(side))); break;
      }
      channel.keys.push_back(key);
    }
    walk.channels.push_back(channel);
  }
  return walk;
}

TCharacterCamera Camera() {
  TCharacterCamera camera;
  camera.name = "Front";
  const float yaw = Degrees(35.0f);
  const TVec3 target(0.0f, 0.95f, 0.0f);
  // The camera stands 3 from the vertical axis, 35° round from -Z, at about (-1.72, 1.25, -2.46),
  // looking at hip height and so slightly down.
  const TVec3 position(-3.0f * std::sin(yaw), 1.25f, -3.0f * std::cos(yaw));
  TVec3 forward = target - position;
  forward.Normalize();
  // right = Y × forward and up = forward × right give an orthonormal frame, with up leaning back
  // as forward tilts down; forward must not be vertical.
  TVec3 right = TVec3::Cross(kAxisY, forward);
  right.Normalize();
  const TVec3 up = TVec3::Cross(forward, right);
  // Unlike the bone matrices, which hold translation in each row's w, the position here is the
  // fourth vector passed.
  camera.placement = TMat4(TVec4(right, 0.0f), TVec4(up, 0.0f), TVec4(forward, 0.0f), TVec4(position, 1.0f));
  return camera;
}

// Spreads the weight of the vertices carried by the chest alone over the
// chest and three bones that always move with it (the neck keeps its bind
// pose in the walk, the shoulders have no keys), unevenly: four influences
// that skin exactly as the chest alone.
void ShareChestWeights(TCharacterMesh& mesh, int32_t chest, std::initializer_list<int32_t> companions) {
  int32_t chestJoint = -1;
  std::vector<int32_t> joints;
  for (size_t j = 0; j < mesh.joints.size(); ++j) {
    if (mesh.joints[j] == chest) chestJoint = int32_t(j);
  }
  // Companions are collected in the order given, so with the neck and the left and right shoulders
  // they get 0.3, 0.2 and 0.1.
  for (int32_t bone : companions) {
    for (size_t j = 0; j < mesh.joints.size(); ++j) {
      if (mesh.joints[j] == bone) joints.push_back(int32_t(j));
    }
  }
  // Nothing changes unless the chest and all three companions are already joints of the mesh. In
  // the body they are, because the chest tube ends blending into the neck and each shoulder tube
  // starts blending into the chest.
  if (chestJoint < 0 || joints.size() != 3) return;
  for (TCharacterVertex& vertex : mesh.vertices) {
    // Vertices already blending two bones keep their weights. Only those on the chest alone at
    // weight 1 are spread, and 0.4 + 0.3 + 0.2 + 0.1 keeps the sum at 1.
    if (vertex.influences.size() != 1 || vertex.influences[0].joint != chestJoint) continue;
    vertex.influences = {{chestJoint, 0.4f}, {joints[0], 0.3f}, {joints[1], 0.2f}, {joints[2], 0.1f}};
  }
}

// A brimmed felt hat in the head bone's space, on top of the head's sphere.
TCharacterProp Hat(int detail) {
  TCharacterProp hat;
  hat.name = "Hat";
  // Index 2 is the third material pushed in BuildWalkingCharacter. The hat carries no influences
  // and follows the head bone as a whole.
  hat.material = 2;
  hat.bone = kHead;
  const int sides = 12 * detail;
  // Rings of (height, radius) from the brim's edge up to the crown's top.
  const float rings[][2] = {{0.16f, 0.17f}, {0.17f, 0.11f}, {0.27f, 0.095f}, {0.29f, 0.0f}};
  const int ringCount = 4;
  for (int ring = 0; ring < ringCount; ++ring) {
    const int next = ring + 1 < ringCount ? ring + 1 : ring;
    const int previous = ring > 0 ? ring - 1 : ring;
    // The surface's slope along the profile, for the normals.
    const float dy = rings[next][0] - rings[previous][0];
    const float dr = rings[next][1] - rings[previous][1];
    for (int side = 0; side <= sides; ++side) {
      const float angle = 2.0f * kPi * float(side) / float(sides);
      const TVec3 out(std::cos(angle), 0.0f, std::sin(angle));
      TCharacterVertex vertex;
      vertex.position = TVec3(out.x * rings[ring][1], rings[ring][0], out.z * rings[ring][1]);
      // (dy, -dr) is the profile tangent (dr, dy) turned a quarter. For the brim ring dy = 0.17 -
      // 0.16 = 0.01 and dr = -0.06, so the normal is out × 0.01 plus 0.06 up, nearly straight up.
      TVec3 normal = out * dy + TVec3(0.0f, -dr, 0.0f);
      normal.Normalize();
      vertex.normal = normal;
      vertex.texCoord = TVec2(float(side) / float(sides), float(ring) / float(ringCount - 1));
      hat.vertices.push_back(vertex);
    }
  }
  const uint32_t columns = uint32_t(sides + 1);
  for (uint32_t ring = 0; ring + 1 < uint32_t(ringCount); ++ring) {
    for (uint32_t side = 0; side < uint32_t(sides); ++side) {
      const uint32_t a = ring * columns + side;
      // The same two triangles per quad as TMeshBuilder's Quad. In the top row the second one has
      // two corners on the collapsed tip, so it is the one dropped.
      const uint32_t corners[2][3] = {{a, a + 1, a + columns + 1}, {a, a + columns + 1, a + columns}};
      for (const auto& t : corners) {
        const std::vector<TCharacterVertex>& v = hat.vertices;
        TVec3 face = TVec3::Cross(v[t[1]].position - v[t[0]].position, v[t[2]].position - v[t[0]].position);
        if (face.LengthSquared() == 0.0f) continue;  // the crown's tip
        const TVec3 outward = v[t[0]].normal + v[t[1]].normal + v[t[2]].normal;
        if (face.Dot(outward) < 0.0f) {
          hat.indices.insert(hat.indices.end(), {t[0], t[2], t[1]});
        } else {
          hat.indices.insert(hat.indices.end(), {t[0], t[1], t[2]});
        }
      }
    }
  }
  return hat;
}

}  // namespace

// The axis is normalised here, so any non-zero length will do; half the angle goes in, so 6° about
// X gives (sin 3°, 0, 0, cos 3°) ≈ (0.0523, 0, 0, 0.9986).
TRotation TRotation::AxisAngle(const TVec3& axis, float radians) {
  TVec3 unit = axis;
  unit.Normalize();
  const float s = std::sin(radians / 2.0f);
  return TRotation{unit.x * s, unit.y * s, unit.z * s, std::cos(radians / 2.0f)};
}

// Hamilton product this × b; as a rotation of column vectors it applies b first, then this.
TRotation TRotation::operator*(const TRotation& b) const {
  return TRotation{w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
                   w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
}

// The matrix that rotates column vectors, with its entries given row by row. For a unit quaternion
// its inverse is the transpose, which FileQuaternion's conjugate yields.
TMat4 TRotation::ToMatrix() const {
  return TMat4(1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y, 0,
               2 * x * y + 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * w * x, 0,
               2 * x * z - 2 * w * y, 2 * y * z + 2 * w * x, 1 - 2 * x * x - 2 * y * y, 0,
               0, 0, 0, 1);
}

// Scaling column j by scale[j] gives R × S, so a point is scaled, then rotated, then moved by the
// translation stored in the rows' w.
TMat4 TBonePose::ToMatrix() const {
  TMat4 m = rotation.ToMatrix();
  for (int row = 0; row < 3; ++row) {
    m[row].x *= scale.x;
    m[row].y *= scale.y;
    m[row].z *= scale.z;
  }
  m[0].w = translation.x;
  m[1].w = translation.y;
  m[2].w = translation.z;
  return m;
}

// One pass in bone order works because every parent precedes its child. Each world matrix is the
// parent's world × local, and a negative parent marks the root.
std::vector<TMat4> TCharacter::BindWorldMatrices() const {
  std::vector<TMat4> world(bones.size());
  for (size_t b = 0; b < bones.size(); ++b) {
    const TMat4 local = bones[b].bind.ToMatrix();
    world[b] = bones[b].parent < 0 ? local : world[size_t(bones[b].parent)] * local;
  }
  return world;
}

// key must be below every channel's key count. A channel's key replaces the whole local transform,
// translation and scale included; bones without a channel keep their bind matrix.
std::vector<TMat4> TCharacter::WalkWorldMatrices(size_t key) const {
  std::vector<TMat4> world(bones.size());
  for (size_t b = 0; b < bones.size(); ++b) {
    TMat4 local = bones[b].bind.ToMatrix();
    for (const TCharacterChannel& channel : walk.channels) {
      if (channel.bone == int32_t(b)) local = channel.keys[key].ToMatrix();
    }
    world[b] = bones[b].parent < 0 ? local : world[size_t(bones[b].parent)] * local;
  }
  return world;
}

TCharacter BuildWalkingCharacter(int detail) {
  TCharacter character;
  character.skeletonName = "WalkerSkeleton";
  character.bones = Bones();
  const std::vector<TMat4> world = character.BindWorldMatrices();
  // at gives a bone's bind-pose origin. along maps an offset in a bone's own frame through its
  // bind world matrix, as for the head sphere 0.1 along the head's Y.
  auto at = [&world](int32_t bone) { return Origin(world[size_t(bone)]); };
  auto along = [&world](int32_t bone, const TVec3& offset) {
    return world[size_t(bone)].TransformColumnPoint(offset);
  };

  // Materials are indexed by position: 0 for the body mesh, 1 for the head mesh, 2 for the hat.
  character.materials.push_back(TCharacterMaterial{"Cloth", "character_cloth.png", TVec4(1.0f, 1.0f, 1.0f, 1.0f),
                                                   TVec4(0.35f, 0.35f, 0.4f, 1.0f), TVec4(0.2f, 0.2f, 0.2f, 1.0f),
                                                   12.0f});
  character.materials.push_back(TCharacterMaterial{"Skin", "character_skin.png", TVec4(1.0f, 1.0f, 1.0f, 1.0f),
                                                   TVec4(0.4f, 0.32f, 0.28f, 1.0f), TVec4(0.1f, 0.1f, 0.1f, 1.0f),
                                                   6.0f});
  character.materials.push_back(TCharacterMaterial{"Felt", "", TVec4(0.55f, 0.12f, 0.1f, 1.0f),
                                                   TVec4(0.3f, 0.08f, 0.06f, 1.0f), TVec4(0.0f, 0.0f, 0.0f, 1.0f),
                                                   0.0f});

  TCharacterMesh body;
  body.name = "Body";
  body.material = 0;
  {
    // The builder holds a reference to body, so it lives only in this block and is gone before
    // body is moved below.
    TMeshBuilder build(body, world, detail);
    // Each tube runs from one bone's origin to the next and blends into its neighbours, so
    // consecutive tubes share half-and-half weights where they meet. The hips tube has no start
    // blend and the toe tube no end blend.
    build.Tube(kHips, at(kSpine), 0.15f, 0.14f, -1, kSpine);
    build.Tube(kSpine, at(kChest), 0.14f, 0.15f, kHips, kChest);
    build.Tube(kChest, at(kNeck), 0.16f, 0.1f, kSpine, kNeck);
    for (int32_t shoulder : {kLeftShoulder, kRightShoulder}) {
      // shoulder + 1, + 2 and + 3 are the upper arm, lower arm and hand by the enum's order. The
      // hand has no tube in this mesh; its joint enters only as the lower arm's end blend.
      build.Tube(shoulder, at(shoulder + 1), 0.055f, 0.05f, kChest, shoulder + 1);
      build.Tube(shoulder + 1, at(shoulder + 2), 0.05f, 0.045f, shoulder, shoulder + 2);
      build.Tube(shoulder + 2, at(shoulder + 3), 0.045f, 0.04f, shoulder + 1, shoulder + 3);
    }
    for (int32_t upper : {kLeftUpperLeg, kRightUpperLeg}) {
      build.Tube(upper, at(upper + 1), 0.075f, 0.06f, kHips, upper + 1);
      build.Tube(upper + 1, at(upper + 2), 0.06f, 0.045f, upper, upper + 2);
      build.Tube(upper + 2, at(upper + 3), 0.045f, 0.04f, upper + 1, upper + 3);
      build.Tube(upper + 3, along(upper + 3, TVec3(0.0f, -0.01f, -0.07f)), 0.04f, 0.035f, upper + 2, -1);
    }
  }
  TCharacterMesh head;
  head.name = "Head";
  head.material = 1;
  {
    TMeshBuilder build(head, world, detail);
    build.Tube(kNeck, at(kHead), 0.05f, 0.05f, kChest, kHead);
    // The sphere's top is 0.1 + 0.11 = 0.21 above the head origin, and the hat's rings, given in
    // the same bone space, start at 0.16.
    build.Sphere(kHead, along(kHead, TVec3(0.0f, 0.1f, 0.0f)), 0.11f);
    for (int32_t hand : {kLeftHand, kRightHand}) {
      // Each hand tube runs 0.11 down the hand's Y and blends into the lower arm at its start
      // only.
      build.Tube(hand, along(hand, TVec3(0.0f, -0.11f, 0.0f)), 0.04f, 0.03f, hand - 1, -1);
    }
  }
  // Runs once the body's joints and vertices are complete, before body is moved into the
  // character.
  ShareChestWeights(body, kChest, {kNeck, kLeftShoulder, kRightShoulder});
  character.meshes.push_back(std::move(body));
  character.meshes.push_back(std::move(head));

  character.hat = Hat(detail);
  character.walk = Walk(character.bones);
  character.camera = Camera();
  character.models = {{"Walker", TCharacterLook::kLit},
                      {"WalkerToon", TCharacterLook::kToonShaded},
                      {"WalkerInked", TCharacterLook::kInked}};
  character.rampTexture = "character_ramp.png";
  character.inkWidth = 3.0f;
  return character;
}

}  // namespace model_writer
}  // namespace TL50
