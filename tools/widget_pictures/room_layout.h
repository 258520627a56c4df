// Where the demo rooms' things stand, written beside their pictures so that
// nothing gives a position twice: each room's set-up script
// ("locations/<room>/static/setup.lua", the calls that place its pictures),
// the places of the windows the room tables make ("scripts/room_places.lua",
// kPlaces.<room>.<name> = { x, y, w, h }) and the click points of both
// ("locations/room_manifest.txt", lines "<room> <name> <x> <y>": the
// centre of each picture or window, read by the end-to-end test).
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/widget_pictures/picture.h"

class TRoomLayout {
 public:
  TRoomLayout(std::string room, std::string heading) : mRoom(std::move(room)), mHeading(std::move(heading)) {}

  const std::string& Room() const { return mRoom; }

  // Writes the picture "locations/<room>/static/<name>" and, with a call,
  // places it there: call("<name>", x, y, layer).
  bool Image(const char* call, const std::string& name, const TPicture& picture, int x, int y, int layer) {
    if (!Picture(name, picture)) return false;
    mSetup.push_back(std::string(call) + "(\"" + name + "\", " + std::to_string(x) + ", " + std::to_string(y) +
                     ", " + std::to_string(layer) + ")");
    mPoints.push_back({name, x + picture.width / 2, y + picture.height / 2});
    return true;
  }
  // The picture alone (a state's picture, a carried one).
  bool Picture(const std::string& name, const TPicture& picture) {
    return WritePicture("room_pictures", "locations/" + mRoom + "/static/" + name, picture);
  }
  // Another line of the set-up script.
  void Line(const std::string& lua) { mSetup.push_back(lua); }
  // A window of the room's table.
  void Place(const std::string& name, int x, int y, int w, int h) {
    mPlaces.push_back({name, x, y, w, h});
    mPoints.push_back({name, x + w / 2, y + h / 2});
  }

  bool WriteSetup() const {
    if (mSetup.empty()) return true;
    const std::string path = "locations/" + mRoom + "/static/setup.lua";
    std::ofstream out(path);
    out << mHeading << "-- (Written by room_pictures with the room's pictures.)\n";
    for (const std::string& line : mSetup) out << line << "\n";
    return Finish(out, path);
  }

  static bool WritePlaces(const std::vector<const TRoomLayout*>& rooms) {
    const std::string path = "scripts/room_places.lua";
    std::ofstream out(path);
    out << "-- Where the windows of the demo rooms' tables stand (written by room_pictures\n"
           "-- with the rooms' pictures): kPlaces.<room>.<name> = { x, y, w, h }.\n"
           "kPlaces = {}\n";
    for (const TRoomLayout* room : rooms) {
      out << "kPlaces." << room->mRoom << " = {\n";
      for (const TPlace& place : room->mPlaces) {
        out << "  " << place.name << " = { x = " << place.x << ", y = " << place.y << ", w = " << place.w
            << ", h = " << place.h << " },\n";
      }
      out << "}\n";
    }
    return Finish(out, path);
  }

  static bool WriteManifest(const std::vector<const TRoomLayout*>& rooms) {
    const std::string path = "locations/room_manifest.txt";
    std::ofstream out(path);
    out << "# The click points of the demo rooms: room, name, x, y (the centre of a picture or window).\n";
    for (const TRoomLayout* room : rooms) {
      for (const TPoint& point : room->mPoints) {
        out << room->mRoom << " " << point.name << " " << point.x << " " << point.y << "\n";
      }
    }
    return Finish(out, path);
  }

 private:
  struct TPlace {
    std::string name;
    int x, y, w, h;
  };
  struct TPoint {
    std::string name;
    int x, y;
  };

  static bool Finish(std::ofstream& out, const std::string& path) {
    if (out.flush()) return true;
    std::fprintf(stderr, "room_pictures: cannot write %s\n", path.c_str());
    return false;
  }

  std::string mRoom;
  std::string mHeading;
  std::vector<std::string> mSetup;
  std::vector<TPlace> mPlaces;
  std::vector<TPoint> mPoints;
};
