#pragma once

#include "ostrel/skeleton/spine/SpineModel.h"

#include <cstddef>
#include <memory>
#include <string>

namespace ostrel::skeleton::spine {

// Reads a Spine skeleton in our own two forms of the same content: JSON text (".json")
// and a compact little-endian binary (".skel"). Both cover bones with rotate, translate,
// scale and shear timelines, slots with attachment and colour timelines, region and mesh
// attachments in default and named skins, and events. Timelines and sections outside
// that (constraints and the like) are logged and ignored. Lengths, positions and sizes
// are multiplied by `scale`. Any thread; a malformed input gives null and an error text.
//
// Binary form: "BVSK", u16 version 1, then (u16 counts, strings as u16 length + bytes):
//   bones      name, i16 parent, f32 x y rotation scaleX scaleY shearX shearY
//   slots      name, u16 bone, attachment name (empty: none), f32 r g b a
//   skins      name, u16 attachments of: u16 slot, name, u8 kind (0 region, 1 mesh),
//              region name; region: f32 x y rotation scaleX scaleY width height;
//              mesh: u16 n, 2n f32 vertices, 2n f32 uvs, u16 m, m u16 indices
//   events     name, i32 int, f32 float, string
//   animations name, u16 timelines of: u8 kind, u32 byte length of the rest, u16 target,
//              u16 keys of f32 time and the kind's values (f32s, a name, or u16 event)
class SpineModelReader {
public:
    static constexpr uint16_t kBinaryVersion = 1;

    static std::unique_ptr<SpineModel> readJson(const std::string& text, float scale, std::string* error);
    static std::unique_ptr<SpineModel> readBinary(
        const unsigned char* bytes, size_t size, float scale, std::string* error);
    // Reads `path` through the engine's file access with the form its flag names.
    static std::unique_ptr<SpineModel> readFile(
        const std::string& path, bool binary, float scale, std::string* error);

    // Checks the references and key order of a model read by either form, works out the
    // animations' durations and applies the scale.
    static bool finish(SpineModel& model, float scale, std::string* error);
};

} // namespace ostrel::skeleton::spine
