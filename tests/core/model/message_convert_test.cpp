// Engine values to and from the value messages of the model file.
#include <gtest/gtest.h>

#include "core/model/message_convert.h"

namespace TL50 {
namespace {

// Each ARGB word reads as a TColor whose channels are the bytes divided by 255 (0x80 alpha gives
// 128/255), and writes back to the same word.
TEST(ModelMessageConvert, ColoursPackAsArgb) {
  struct Case {
    uint32_t argb;
    TColor color;
  } cases[] = {
      {0xFFFF0000u, TColor(1.0f, 0.0f, 0.0f, 1.0f)},
      {0x00000000u, TColor(0.0f, 0.0f, 0.0f, 0.0f)},
      {0x80FF00FFu, TColor(1.0f, 0.0f, 1.0f, 128.0f / 255.0f)},
  };
  for (const Case& c : cases) {
    TlProtoBuf::Color message;
    message.set_argb(c.argb);
    EXPECT_EQ(ColorFromMessage(message), c.color) << std::hex << c.argb;
    TlProtoBuf::Color written;
    ColorToMessage(c.color, &written);
    // argb is set on writing even for the all-zero colour.
    EXPECT_TRUE(written.has_argb());
    EXPECT_EQ(written.argb(), c.argb);
  }
  // A colour message with nothing set reads as the default TColor.
  EXPECT_EQ(ColorFromMessage(TlProtoBuf::Color::default_instance()), TColor());
}

// Colour fields absent from the message read as TColor(). Writing sets every colour field, so a
// zero specular is still present with argb 0.
TEST(ModelMessageConvert, MaterialsMapFieldsAndReadMissingColoursAsZero) {
  TlProtoBuf::Material message;
  message.mutable_ambient()->set_argb(0xFFFF0000u);
  message.mutable_diffuse()->set_argb(0xFF00FF00u);
  message.set_power(8.0f);
  TMaterial material = MaterialFromMessage(message);
  EXPECT_EQ(material.diffuse, TColor(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_EQ(material.ambient, TColor(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(material.specular, TColor());  // absent: transparent black
  EXPECT_EQ(material.emissive, TColor());
  EXPECT_EQ(material.power, 8.0f);

  // Emissive is made nonzero before writing so that a blue channel must land in the low byte,
  // giving 0xFF0000FF.
  material.emissive = TColor(0.0f, 0.0f, 1.0f, 1.0f);
  TlProtoBuf::Material written;
  MaterialToMessage(material, &written);
  EXPECT_EQ(written.ambient().argb(), 0xFFFF0000u);
  EXPECT_EQ(written.emissive().argb(), 0xFF0000FFu);
  EXPECT_EQ(written.diffuse().argb(), 0xFF00FF00u);
  EXPECT_TRUE(written.has_specular());
  EXPECT_EQ(written.specular().argb(), 0u);
  EXPECT_TRUE(MaterialsEqual(MaterialFromMessage(written), material));
}

// Each pair maps a file primitive code to an engine code. File codes 0 and 7, outside 1 to 6, read
// as engine code 6, as file code 2 does.
TEST(ModelMessageConvert, PrimitiveTypes) {
  const int fromFile[][2] = {{1, 4}, {2, 6}, {3, 5}, {4, 2}, {5, 3}, {6, 1}, {0, 6}, {7, 6}};
  for (const auto& pair : fromFile) {
    EXPECT_EQ(PrimitiveTypeFromMessage(pair[0]), pair[1]) << pair[0];
    // Only codes 1 to 6 are written back, since 0 and 7 would come back as 2, not as themselves.
    // Unknown engine codes 0 and 7 write as TRIANGLE_FAN.
    if (pair[0] >= 1 && pair[0] <= 6) {
      EXPECT_EQ(PrimitiveTypeToMessage(pair[1]), pair[0]);
    }
  }
  EXPECT_EQ(PrimitiveTypeToMessage(0), TlProtoBuf::TRIANGLE_FAN);
  EXPECT_EQ(PrimitiveTypeToMessage(7), TlProtoBuf::TRIANGLE_FAN);
}

TEST(ModelMessageConvert, MatricesAndVerticesRoundTrip) {
  // With 1 to 16 filled row by row, 7 sits in row index 1 at column 2. row1 in the message is
  // therefore the second row, counted from zero.
  const TMat4 matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  TlProtoBuf::Mat4 matrixMessage;
  Mat4ToMessage(matrix, &matrixMessage);
  EXPECT_EQ(matrixMessage.row1().z(), 7.0f);
  TMat4 readMatrix = Mat4FromMessage(matrixMessage);
  EXPECT_EQ(readMatrix[1][2], 7.0f);
  for (int row = 0; row < 4; ++row) EXPECT_EQ(readMatrix[row], matrix[row]);
  // An empty matrix message reads as all zeros, not as the identity.
  EXPECT_EQ(Mat4FromMessage(TlProtoBuf::Mat4::default_instance())[0], TVec4::Zero);

  TLitVertex lit{TVec3(1, 2, 3), TVec3(0, 0, 1), TVec2(0.5f, 0.25f)};
  TlProtoBuf::Vertex litMessage;
  VertexToMessage(lit, &litMessage);
  // A lit vertex writes no colour, and a coloured vertex writes no normal (below), so each message
  // holds only its own vertex kind's fields.
  EXPECT_FALSE(litMessage.has_color());
  TLitVertex readLit = VertexFromMessage(litMessage);
  EXPECT_EQ(readLit.position, lit.position);
  EXPECT_EQ(readLit.normal, lit.normal);
  EXPECT_EQ(readLit.texCoord, lit.texCoord);

  // The colour bits pass unchanged, not through floats.
  TColorVertex colored{TVec3(4, 5, 6), 0x01020304u, TVec2(1, 0)};
  TlProtoBuf::Vertex coloredMessage;
  ColorVertexToMessage(colored, &coloredMessage);
  EXPECT_FALSE(coloredMessage.has_normal());
  EXPECT_EQ(coloredMessage.color().argb(), 0x01020304u);
  TColorVertex readColored = ColorVertexFromMessage(coloredMessage);
  EXPECT_EQ(readColored.position, colored.position);
  EXPECT_EQ(readColored.color, 0x01020304u);
  EXPECT_EQ(readColored.texCoord, colored.texCoord);

  // A vertex without a normal reads a zero normal.
  TlProtoBuf::Vertex bare;
  Vec3ToMessage(TVec3(1, 1, 1), bare.mutable_position());
  EXPECT_EQ(VertexFromMessage(bare).normal, TVec3::Zero);
}

}  // namespace
}  // namespace TL50
