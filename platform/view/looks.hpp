#pragma once
// What the content's names look like on screen: the looks data of the content folder
// (content/looks.json, read by engine/render/looks.hpp), the bones its models hang on,
// and the colour arithmetic the view shares. A name with no look draws as its object's
// collider, at its own size, never as somebody else's body.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/render/looks.hpp"
#include "engine/scene/color.hpp"
#include "platform/view/meshes.hpp"

namespace platform {

using engine::looks::Bone;
using engine::looks::Finish;
using engine::looks::Model;
using engine::looks::Part;
using engine::looks::Skeleton;
using engine::looks::SpriteLook;
using engine::looks::SpriteStyle;
using engine::looks::Tint;

// The bone a bone hangs from (Root for the root itself): the poses are made for this
// rig, so it stays with them; where each bone turns is the looks' own.
Bone boneParent(Bone bone);

// The looks of one content folder, read once. A folder whose looks cannot be read is
// said once in the log, and its names draw as they would with no look at all.
class LookBook {
public:
    const engine::looks::Looks& of(const std::filesystem::path& contentDir);
    const engine::looks::Looks& current() const { return looks_; }

    // The model of a mesh name: its look, else drawn from the object's collider.
    const Model& model(std::string_view mesh) const;
    // A material with no look of its own has no finish.
    Finish finish(std::string_view material) const;
    // A sprite with no look is painted as a panel.
    SpriteLook sprite(std::string_view name) const;

private:
    std::optional<std::filesystem::path> dir_;
    engine::looks::Looks looks_;
};

// A steady colour from any text, for effects the content gives no colour.
engine::Color colorFromName(std::string_view name);

// Multiplies two colours channel by channel.
engine::Color tint(engine::Color a, engine::Color b);
engine::Color shade(engine::Color c, float factor);

}  // namespace platform
