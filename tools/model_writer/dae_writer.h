// The walking character as a COLLADA document: one geometry of two
// triangle lists (the two meshes, one material each) skinned by one
// controller to every bone, the bones as a node tree whose ids are the
// bones' node names and whose sids are their names, the hat as a geometry
// instanced in the head's node, the three materials (textured phong
// through a surface and a sampler; plain lambert colour for the hat), and
// the walk as one animation per animated bone driving the node's whole
// matrix ("<node>/transform").
//
// Vertex k of the description is written as the index triple (k, k, k), so
// no two triples are alike. Where the description gives four influences,
// the file gives five: the four scaled down and a fifth, smaller one on a
// joint weighted elsewhere in the mesh; keeping the four largest and
// renormalising gives the description's back.
#pragma once

#include <string>

#include "tools/model_writer/walking_character.h"

namespace TL50 {
namespace model_writer {

// Lengths in the file are in units of `meter` metres (1: metres, 0.01:
// centimetres). Key k of the walk is at k x duration / (key count - 1), so
// that the last key stands at the walk's duration.
std::string WriteCharacterDae(const TCharacter& character, float meter);

}  // namespace model_writer
}  // namespace TL50
