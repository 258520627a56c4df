// The operators of the script language.
#include "core/particle/functions/arithmetic_ops.h"
#include "core/particle/functions/particle_functions.h"

namespace TL50 {

uint8_t FAdd::GetResultDimension(int32_t argCount, const uint8_t* dims) const { return DimOf(argCount, dims, 0); }
bool FAdd::Evaluate(TParticleContext&, TParticleArgs& args) { return particle_ops::Add(args); }

uint8_t FSub::GetResultDimension(int32_t argCount, const uint8_t* dims) const { return DimOf(argCount, dims, 0); }
bool FSub::Evaluate(TParticleContext&, TParticleArgs& args) { return particle_ops::Sub(args); }

uint8_t FMul::GetResultDimension(int32_t argCount, const uint8_t* dims) const { return DimOf(argCount, dims, 0); }
bool FMul::Evaluate(TParticleContext&, TParticleArgs& args) { return particle_ops::Mul(args); }

uint8_t FDiv::GetResultDimension(int32_t argCount, const uint8_t* dims) const { return DimOf(argCount, dims, 0); }
bool FDiv::Evaluate(TParticleContext&, TParticleArgs& args) { return particle_ops::Div(args); }

uint8_t FUnm::GetResultDimension(int32_t argCount, const uint8_t* dims) const { return DimOf(argCount, dims, 0); }
bool FUnm::Evaluate(TParticleContext&, TParticleArgs& args) { return particle_ops::Unm(args); }

uint8_t FLt::GetResultDimension(int32_t, const uint8_t*) const { return 1; }
bool FLt::Evaluate(TParticleContext&, TParticleArgs& args) { return particle_ops::Lt(args); }

uint8_t FLe::GetResultDimension(int32_t, const uint8_t*) const { return 1; }
bool FLe::Evaluate(TParticleContext&, TParticleArgs& args) { return particle_ops::Le(args); }

}  // namespace TL50
