// Makes the six faces of the normalisation cube map as PNG images and writes
// them as a C++ source for the engine's read-only data (and, when a folder is
// given, as PNG files beside it).
//
//   normalize_cube OUTPUT.cpp [PNG-FOLDER]
//
// Face pixel (x, y) looks along the direction through its centre: with
// s = 2 (x + 0.5) / 128 - 1 and t = 2 (y + 0.5) / 128 - 1 (rows top first),
// +x (1, -t, -s), -x (-1, -t, s), +y (s, 1, t), -y (s, -1, -t), +z (s, -t, 1),
// -z (-s, -t, -1); each component c of the normalised direction is stored as
// round((c + 1) x 127.5) in red, green and blue.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kEdge = 128;
const char* const kNames[6] = {"normalize_posx.png", "normalize_negx.png", "normalize_posy.png",
                               "normalize_negy.png", "normalize_posz.png", "normalize_negz.png"};

void Direction(int face, float s, float t, float d[3]) {
  switch (face) {
    case 0: d[0] = 1; d[1] = -t; d[2] = -s; break;
    case 1: d[0] = -1; d[1] = -t; d[2] = s; break;
    case 2: d[0] = s; d[1] = 1; d[2] = t; break;
    case 3: d[0] = s; d[1] = -1; d[2] = -t; break;
    case 4: d[0] = s; d[1] = -t; d[2] = 1; break;
    default: d[0] = -s; d[1] = -t; d[2] = -1; break;
  }
}

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

bool EncodeFace(int face, std::vector<unsigned char>* out) {
  std::vector<unsigned char> rgb(size_t(kEdge) * kEdge * 3);
  for (int y = 0; y < kEdge; ++y) {
    for (int x = 0; x < kEdge; ++x) {
      const float s = 2.0f * (float(x) + 0.5f) / float(kEdge) - 1.0f;
      const float t = 2.0f * (float(y) + 0.5f) / float(kEdge) - 1.0f;
      float d[3];
      Direction(face, s, t, d);
      const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      for (int c = 0; c < 3; ++c) {
        const float value = std::round((d[c] / length + 1.0f) * 127.5f);
        rgb[(size_t(y) * kEdge + x) * 3 + c] = (unsigned char)(value < 0 ? 0 : value > 255 ? 255 : value);
      }
    }
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, &Append, nullptr);
  png_set_IHDR(png, info, kEdge, kEdge, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kEdge; ++y) png_write_row(png, rgb.data() + size_t(y) * kEdge * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: normalize_cube OUTPUT.cpp [PNG-FOLDER]\n");
    return 2;
  }
  std::string source =
      "// Made by tools/normalize_cube at build time.\n"
      "#include \"platform/renderer/normalize_cube_faces.h\"\n\nnamespace TL50 {\n\nnamespace {\n\n";
  std::vector<size_t> sizes;
  for (int face = 0; face < 6; ++face) {
    std::vector<unsigned char> png;
    if (!EncodeFace(face, &png)) {
      std::fprintf(stderr, "normalize_cube: cannot encode %s\n", kNames[face]);
      return 1;
    }
    if (argc > 2) {
      std::ofstream file(std::string(argv[2]) + "/" + kNames[face], std::ios::binary);
      file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    sizes.push_back(png.size());
    source += "const uint8_t kFace" + std::to_string(face) + "[] = {";
    for (size_t i = 0; i < png.size(); ++i) {
      if (i % 16 == 0) source += "\n   ";
      char byte[8];
      std::snprintf(byte, sizeof(byte), " %u,", unsigned(png[i]));
      source += byte;
    }
    source += "\n};\n\n";
  }
  source += "const TNormalizeCubeFace kFaces[6] = {\n";
  for (int face = 0; face < 6; ++face) {
    source += "    {\"" + std::string(kNames[face]) + "\", kFace" + std::to_string(face) + ", " +
              std::to_string(sizes[size_t(face)]) + "},\n";
  }
  source +=
      "};\n\n}  // namespace\n\nconst TNormalizeCubeFace* GetNormalizeCubeFaces() { return kFaces; "
      "}\n\n}  // namespace TL50\n";
  std::ofstream out(argv[1], std::ios::binary);
  out << source;
  return out ? 0 : 1;
}
