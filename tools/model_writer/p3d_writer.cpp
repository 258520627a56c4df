/*
 * Turns the built TCharacter into the model file's protobuf message. It writes the walk's channels
 * keyed by node name, with one rotation, translation and scale per key, and then the camera. Each
 * mesh becomes one skin carrying its vertices, per-vertex weights and inverse bind matrices. Each
 * look becomes one model that repeats the whole skeleton and points at every skin by mesh name,
 * with that look's effect. Rotations pass through FileQuaternion on the way out and texture rows
 * are flipped, so the message follows the file's conventions rather than the builder's.
 */
#include "tools/model_writer/p3d_writer.h"

#include <cmath>

namespace TL50 {
namespace model_writer {

namespace {

void Write(const TVec2& v, TlProtoBuf::Vec2* m) {
  m->set_x(v.x);
  m->set_y(v.y);
}

void Write(const TVec3& v, TlProtoBuf::Vec3* m) {
  m->set_x(v.x);
  m->set_y(v.y);
  m->set_z(v.z);
}

void Write(const TVec4& v, TlProtoBuf::Vec4* m) {
  m->set_x(v.x);
  m->set_y(v.y);
  m->set_z(v.z);
  m->set_w(v.w);
}

// A matrix goes out as its four rows in order, each copied field by field.
void Write(const TMat4& matrix, TlProtoBuf::Mat4* m) {
  Write(matrix[0], m->mutable_row0());
  Write(matrix[1], m->mutable_row1());
  Write(matrix[2], m->mutable_row2());
  Write(matrix[3], m->mutable_row3());
}

// 0xAARRGGBB of an (r, g, b, a) colour, each channel times 255, truncated.
uint32_t Packed(const TVec4& c) {
  // Truncation, not rounding: 0.35 gives 89.25 and so 89, while 1.0 gives exactly 255. The mask
  // keeps each channel to eight bits before it is shifted into place.
  auto channel = [](float v) { return uint32_t(v * 255.0f) & 0xFFu; };
  // Alpha comes from w and the colour from x, y, z, so (0.4, 0.32, 0.28, 1) packs as 0xFF665147.
  return (channel(c.w) << 24) | (channel(c.x) << 16) | (channel(c.y) << 8) | channel(c.z);
}

void Write(const TCharacterMaterial& material, TlProtoBuf::Material* m) {
  m->mutable_ambient()->set_argb(Packed(material.ambient));
  // Emissive is always zero; only ambient, diffuse, specular and power come from the character's
  // material.
  m->mutable_emissive()->set_argb(0);
  m->mutable_diffuse()->set_argb(Packed(material.diffuse));
  m->mutable_specular()->set_argb(Packed(material.specular));
  m->set_power(material.power);
}

void WriteDepthAndCulling(TlProtoBuf::AbstractEffect* settings) {
  settings->set_depth_write(true);
  settings->set_depth_test(true);
  settings->set_color_write(true);
  settings->set_blend_mode(TlProtoBuf::BLEND_OPAQUE);
  // The mesh builder turns its triangles clockwise seen from outside, so culling counter-clockwise
  // faces drops the ones seen from inside.
  settings->set_cull_mode(TlProtoBuf::CULL_COUNTER_CLOCKWISE);
}

void WriteLit(const TCharacterMaterial& material, TlProtoBuf::Effect* effect) {
  WriteDepthAndCulling(effect->mutable_abstract_effect());
  TlProtoBuf::BasicEffect* basic = effect->mutable_basic_effect();
  basic->set_filter(TlProtoBuf::FILTER_LINEAR);
  basic->set_address_u(TlProtoBuf::ADDRESS_WRAP);
  basic->set_address_v(TlProtoBuf::ADDRESS_WRAP);
  // The bare texture name from the material, with no folder. The fixed ambient below, 0xFF202020,
  // is 32 of 255 per colour channel.
  basic->set_texture(material.texture);
  TlProtoBuf::Effect3d* lit = effect->mutable_effect3d();
  lit->set_shade_mode(TlProtoBuf::SHADE_GOURAUD);
  lit->mutable_ambient()->set_argb(0xFF202020u);
  lit->set_use_ambient(true);
  Write(material, lit->mutable_material());
}

void WriteToon(const TCharacterMaterial& material, const std::string& folder, const std::string& ramp,
               TlProtoBuf::Effect* effect) {
  WriteDepthAndCulling(effect->mutable_abstract_effect());
  TlProtoBuf::ToonShadingEffect* toon = effect->mutable_toon_shading_effect();
  toon->set_texture(folder + "/" + material.texture);
  toon->set_shading_texture(folder + "/" + ramp);
  toon->mutable_ambient()->set_argb(0xFF202020u);
  toon->set_use_ambient(true);
  Write(material, toon->mutable_material());
}

void WriteInked(const TCharacter& character, const TCharacterMaterial& material, const std::string& folder,
                TlProtoBuf::Effect* effect) {
  // Starts from the full lit effect and then drops its texture, so the inked pass keeps the lit
  // filter, shading and material but draws untextured. The toon look, with the folder-qualified
  // texture and ramp, is chained behind it.
  WriteLit(material, effect);
  effect->mutable_basic_effect()->clear_texture();
  TlProtoBuf::InkingEffect* ink = effect->mutable_inking_effect();
  ink->mutable_ink_color()->set_argb(0xFF000000u);
  ink->set_ink_width(character.inkWidth);
  WriteToon(material, folder, character.rampTexture, effect->mutable_chained());
}

void WriteSkin(const TCharacter& character, const TCharacterMesh& mesh, const std::vector<TMat4>& bindWorld,
               TlProtoBuf::Skin* skin) {
  skin->set_name(mesh.name);
  TlProtoBuf::Mesh* geometry = skin->mutable_mesh();
  geometry->set_name(mesh.name + "Shape");
  geometry->set_vertex_type(TlProtoBuf::VERTEX_LIT);
  geometry->set_primitive_type(TlProtoBuf::TRIANGLE_LIST);
  for (const TCharacterVertex& vertex : mesh.vertices) {
    TlProtoBuf::Vertex* v = geometry->add_vertices();
    Write(vertex.position, v->mutable_position());
    Write(vertex.normal, v->mutable_normal());
    // Image rows run downwards.
    Write(TVec2(vertex.texCoord.x, 1.0f - vertex.texCoord.y), v->mutable_tex_coord());
    // One weight record per vertex, appended in the same loop, so record i belongs to vertex i.
    // The joint numbers are positions in mesh.joints, not bone indices.
    TlProtoBuf::Skin_VertexSkinData* weights = skin->add_vertex_weights();
    for (const TCharacterInfluence& influence : vertex.influences) {
      weights->add_bone_indices(uint32_t(influence.joint));
      weights->add_weights(influence.weight);
    }
  }
  for (uint32_t index : mesh.indices) geometry->add_indices(index);
  // Joint names and inverse bind matrices follow mesh.joints in order, which is what the weights'
  // joint numbers index. Each inverse undoes the bone's bind world matrix, bringing a model-space
  // vertex into that bone's frame.
  for (int32_t bone : mesh.joints) {
    skin->add_joint_names(character.bones[size_t(bone)].name);
    Write(bindWorld[size_t(bone)].Inverse(), skin->add_inverse_bind_matrices());
  }
}

void WriteSkeleton(const TCharacter& character, TlProtoBuf::Skeleton* skeleton) {
  skeleton->set_name(character.skeletonName);
  for (const TCharacterBone& bone : character.bones) {
    TlProtoBuf::Skeleton_Bone* b = skeleton->add_bones();
    b->set_name(bone.name);
    b->set_node_name(bone.nodeName);
    // A parent of 0 is left unset and the root's -1 is written; every other parent index is stored
    // as is.
    if (bone.parent != 0) b->set_parent_index(bone.parent);
    Write(bone.bind.translation, b->mutable_translation());
    Write(FileQuaternion(bone.bind.rotation), b->mutable_rotation()->mutable_value());
  }
}

}  // namespace

// Negating x, y and z conjugates a unit quaternion, giving its inverse and so the transposed
// rotation matrix. For example, 90° about X, (0.707, 0, 0, 0.707), becomes (-0.707, 0, 0, 0.707).
TVec4 FileQuaternion(const TRotation& rotation) { return TVec4(-rotation.x, -rotation.y, -rotation.z, rotation.w); }

TlProtoBuf::P3dFile WriteCharacterP3d(const TCharacter& character, const std::string& textureFolder) {
  TlProtoBuf::P3dFile file;

  TlProtoBuf::SkeletalAnimation* walk = file.add_animations();
  walk->set_name(character.walk.name);
  walk->set_duration(character.walk.duration);
  for (const TCharacterChannel& channel : character.walk.channels) {
    TlProtoBuf::SkeletalAnimation_AnimationChannel* c = walk->add_channels();
    // Channels name bones by node name, as the skeleton's node_name does. Each key writes all
    // three parts, so rotations, translations and scales stay equal in length, one entry per key.
    c->set_bone_name(character.bones[size_t(channel.bone)].nodeName);
    for (const TBonePose& key : channel.keys) {
      Write(FileQuaternion(key.rotation), c->add_rotations()->mutable_value());
      Write(key.translation, c->add_translations());
      Write(key.scale, c->add_scales());
    }
  }

  TlProtoBuf::Camera* camera = file.add_cameras();
  camera->set_name(character.camera.name);
  Write(character.camera.placement, camera->mutable_matrix());

  // Computed once and shared by both skins, since the inverse bind matrices depend only on the
  // bind pose.
  const std::vector<TMat4> bindWorld = character.BindWorldMatrices();
  for (const TCharacterMesh& mesh : character.meshes) WriteSkin(character, mesh, bindWorld, file.add_skins());

  // Every look gets the full skeleton and an entry for every mesh, so the models differ only in
  // their effects; the entries name the skins written above.
  for (const TCharacterModel& look : character.models) {
    TlProtoBuf::Model* model = file.add_models();
    model->set_name(look.name);
    WriteSkeleton(character, model->mutable_skeleton());
    Write(TMat4::Identity, model->mutable_transform());
    for (const TCharacterMesh& mesh : character.meshes) {
      TlProtoBuf::Model_MeshData* entry = model->add_meshes();
      entry->set_mesh_name(mesh.name);
      entry->set_flag(true);
      entry->set_node_name("");
      const TCharacterMaterial& material = character.materials[size_t(mesh.material)];
      switch (look.look) {
        case TCharacterLook::kLit: WriteLit(material, entry->mutable_effect()); break;
        case TCharacterLook::kToonShaded:
          WriteToon(material, textureFolder, character.rampTexture, entry->mutable_effect());
          break;
        case TCharacterLook::kInked: WriteInked(character, material, textureFolder, entry->mutable_effect()); break;
      }
    }
  }
  return file;
}

}  // namespace model_writer
}  // namespace TL50
