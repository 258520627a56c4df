// Short COLLADA documents for the reader's tests: the pieces a test puts
// together (sources, geometries, a skin, a scene, an animation), as text.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace TL50 {
namespace dae_test {

// The identity as a COLLADA float4x4, row by row.
inline const std::vector<float> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

inline std::string Join(const std::vector<float>& values) {
  std::string text;
  for (float value : values) {
    if (!text.empty()) text += ' ';
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", double(value));
    text += buffer;
  }
  return text;
}

// A whole document around the libraries, with a unit and up axis.
inline std::string Document(const std::string& libraries, const char* meter = "1", const char* up = "Y_UP") {
  return std::string("<?xml version=\"1.0\"?>\n<COLLADA version=\"1.4.1\"><asset><unit meter=\"") + meter +
         "\"/><up_axis>" + up + "</up_axis></asset>\n" + libraries + "</COLLADA>\n";
}

// A float source of count items with the named parameters ("" unnamed).
inline std::string FloatSource(const std::string& id, const std::vector<float>& values,
                               std::initializer_list<const char*> params, const char* type = "float") {
  std::string text = "<source id=\"" + id + "\"><float_array id=\"" + id + "-a\" count=\"" +
                     std::to_string(values.size()) + "\">" + Join(values) + "</float_array>";
  int covered = 0;
  std::string paramText;
  for (const char* name : params) {
    paramText += std::string("<param name=\"") + name + "\" type=\"" + type + "\"/>";
    covered += std::string(type) == "float4x4" ? 16 : 1;
  }
  text += "<technique_common><accessor source=\"#" + id + "-a\" count=\"" +
          std::to_string(values.size() / size_t(covered)) + "\" stride=\"" + std::to_string(covered) + "\">" +
          paramText + "</accessor></technique_common></source>";
  return text;
}

// A geometry of one mesh: its sources, the positions' "vertices" and the
// primitive elements.
inline std::string Geometry(const std::string& id, const std::string& sources, const std::string& primitives) {
  return "<geometry id=\"" + id + "\"><mesh>" + sources + "<vertices id=\"" + id +
         "-v\"><input semantic=\"POSITION\" source=\"#" + id + "-p\"/></vertices>" + primitives + "</mesh></geometry>";
}

inline std::string Geometries(const std::string& geometries) {
  return "<library_geometries>" + geometries + "</library_geometries>";
}

// A triangle list of the geometry's positions alone.
inline std::string Triangles(const std::string& id, int count, const std::string& p, const char* material = "") {
  return "<triangles material=\"" + std::string(material) + "\" count=\"" + std::to_string(count) +
         "\"><input semantic=\"VERTEX\" source=\"#" + id + "-v\" offset=\"0\"/><p>" + p + "</p></triangles>";
}

// One triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) as geometry `id`.
inline std::string TriangleGeometry(const std::string& id, const char* material = "") {
  return Geometry(id, FloatSource(id + "-p", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {"X", "Y", "Z"}),
                  Triangles(id, 1, "0 1 2", material));
}

}  // namespace dae_test
}  // namespace TL50
