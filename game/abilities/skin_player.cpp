/*
 * Swaps the meshes and materials of a character's armour pieces and weapons to match an item. Each
 * public call passes the item's name and level, with the lists of one body part, to one of two
 * shared helpers: one for skinned armour, one for weapons whose mesh and material sit on separate
 * components. The name picks the mesh through two parallel lists, and the level picks the material
 * from a single table shared by all the parts. Nothing is remembered between calls.
 */
#include "game/abilities/skin_player.hpp"

#include "engine/scene/reflection.hpp"
#include "engine/render/render.hpp"
#include "game/saved/slot_info.hpp"

namespace gatefall {

namespace {
// The material of a level; a level beyond the designer's table keeps the current one.
const std::string* materialDeNivel(const std::vector<std::string>& materiales, int lvl) {
    // Levels count from 1 and the table from 0. With three materials, level 1 gives index 0 and
    // level 3 gives index 2, while levels 0 and 4 give null. The lower bound also keeps the cast
    // to size_t from wrapping a negative index round to a huge one.
    if (lvl < 1 || lvl > static_cast<int>(materiales.size())) return nullptr;
    return &materiales[static_cast<std::size_t>(lvl - 1)];
}
}  // namespace

// A name and its mesh share an index, so the two lists must be kept in the same order. The loop
// stops at the end of the shorter one, and a name that matches nothing leaves both mesh and
// material as they were.
void SkinPlayer::FijarMesh(engine::SkinnedMeshRenderer* renderer, const std::vector<std::string>& names,
                           const std::vector<std::string>& meshes, const std::string& nombre, int lvl) {
    if (!renderer) return;
    // Every matching entry is applied, so the last match wins.
    for (std::size_t i = 0; i < names.size() && i < meshes.size(); ++i) {
        if (names[i] != nombre) continue;
        renderer->setMesh(meshes[i]);
        // The material changes only along with a matching mesh, so a level alone never recolours a
        // piece whose name is unknown.
        if (const std::string* m = materialDeNivel(materialEmit, lvl)) renderer->setMaterial(*m);
    }
}

// Unlike the armour helper there is no early return: filter and renderer are tested separately, so
// a weapon with only one of them still gets the half it can show.
void SkinPlayer::FijarMeshArma(engine::MeshFilter* filter, engine::MeshRenderer* renderer,
                               const std::vector<std::string>& names, const std::vector<std::string>& meshes,
                               const std::string& nombre, int lvl) {
    for (std::size_t i = 0; i < names.size() && i < meshes.size(); ++i) {
        if (names[i] != nombre) continue;
        if (filter) filter->setMesh(meshes[i]);
        // The pointer refers into materialEmit itself, so it is used at once and not kept.
        if (const std::string* m = materialDeNivel(materialEmit, lvl); m && renderer) renderer->setMaterial(*m);
    }
}

void SkinPlayer::ActualizarSkinCasco(const SlotInfo& item) {
    FijarMesh(cascoSkin.get(), nameCasco, cascosMesh, item.nombre, item.lvl);
}
void SkinPlayer::ActualizarSkinPechera(const SlotInfo& item) {
    FijarMesh(pecheraSkin.get(), namePechera, pecherasMesh, item.nombre, item.lvl);
}
void SkinPlayer::ActualizarSkinPants(const SlotInfo& item) {
    FijarMesh(pantsSkin.get(), namePants, pantsMesh, item.nombre, item.lvl);
}
void SkinPlayer::ActualizarSkinGuantes(const SlotInfo& item) {
    FijarMesh(guantesSkin.get(), nameGuantes, guantesMesh, item.nombre, item.lvl);
}
void SkinPlayer::ActualizarSkinBotas(const SlotInfo& item) {
    FijarMesh(botasSkin.get(), nameBotas, botasMesh, item.nombre, item.lvl);
}
void SkinPlayer::ActualizarSkinEspada(const SlotInfo& item) {
    FijarMeshArma(espadaMeshFilter.get(), espadaMeshRenderer.get(), nameEspada, espadaMesh, item.nombre, item.lvl);
}
void SkinPlayer::ActualizarSkinArco(const SlotInfo& item) {
    FijarMeshArma(arcoMeshFilter.get(), arcoMeshRenderer.get(), nameArco, arcoMesh, item.nombre, item.lvl);
}
void SkinPlayer::ActualizarSkinLanza(const SlotInfo& item) {
    FijarMeshArma(lanzaMeshFilter.get(), lanzaMeshRenderer.get(), nameLanza, lanzaMesh, item.nombre, item.lvl);
}

}  // namespace gatefall

// Each text key is registered apart from its member pointer, so renaming a member does not rename
// the key that goes with it.
GF_REGISTER_COMPONENT(gatefall::SkinPlayer, "SkinPlayer") {
    using S = gatefall::SkinPlayer;
    t.field("cascoSkin", &S::cascoSkin).field("nameCasco", &S::nameCasco).field("cascosMesh", &S::cascosMesh).names("mesh");
    t.field("pecheraSkin", &S::pecheraSkin).field("namePechera", &S::namePechera);
    t.field("pecherasMesh", &S::pecherasMesh).names("mesh");
    t.field("pantsSkin", &S::pantsSkin).field("namePants", &S::namePants).field("pantsMesh", &S::pantsMesh).names("mesh");
    t.field("guantesSkin", &S::guantesSkin).field("nameGuantes", &S::nameGuantes);
    t.field("guantesMesh", &S::guantesMesh).names("mesh");
    t.field("botasSkin", &S::botasSkin).field("nameBotas", &S::nameBotas).field("botasMesh", &S::botasMesh).names("mesh");
    t.field("espadaMeshFilter", &S::espadaMeshFilter).field("espadaMeshRenderer", &S::espadaMeshRenderer);
    t.field("nameEspada", &S::nameEspada).field("espadaMesh", &S::espadaMesh).names("mesh");
    t.field("lanzaMeshFilter", &S::lanzaMeshFilter).field("lanzaMeshRenderer", &S::lanzaMeshRenderer);
    t.field("nameLanza", &S::nameLanza).field("lanzaMesh", &S::lanzaMesh).names("mesh");
    t.field("arcoMeshFilter", &S::arcoMeshFilter).field("arcoMeshRenderer", &S::arcoMeshRenderer);
    t.field("nameArco", &S::nameArco).field("arcoMesh", &S::arcoMesh).names("mesh");
    t.field("materialEmit", &S::materialEmit).names("material");
}
