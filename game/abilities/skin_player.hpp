/*
 * Declares the component that dresses the warrior's model from SlotInfo items. Callers use the
 * ActualizarSkin method of a slot, which looks the item name up in that slot's tables. The five
 * armour slots have a skinned renderer each, the three weapons a mesh filter plus a mesh renderer.
 * No equipped item is remembered here, so the slot's method must be called again whenever its item
 * changes.
 */
#pragma once
// Shows the equipped pieces on the warrior's model: each slot has a renderer, a table of
// item names and a table of meshes in the same order; materials follow the item level.
#include <string>
#include <vector>

#include "engine/scene/object.hpp"

namespace engine {
class SkinnedMeshRenderer;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

namespace gatefall {

class SlotInfo;

class SkinPlayer : public engine::Component {
public:
    engine::Ref<engine::SkinnedMeshRenderer> cascoSkin;
    // nameCasco[i] belongs to cascosMesh[i]; inserting into one table without the other shifts
    // every later pair. The same holds for the other slots.
    std::vector<std::string> nameCasco;
    std::vector<std::string> cascosMesh;
    engine::Ref<engine::SkinnedMeshRenderer> pecheraSkin;
    std::vector<std::string> namePechera;
    std::vector<std::string> pecherasMesh;
    engine::Ref<engine::SkinnedMeshRenderer> pantsSkin;
    std::vector<std::string> namePants;
    std::vector<std::string> pantsMesh;
    engine::Ref<engine::SkinnedMeshRenderer> guantesSkin;
    std::vector<std::string> nameGuantes;
    std::vector<std::string> guantesMesh;
    engine::Ref<engine::SkinnedMeshRenderer> botasSkin;
    std::vector<std::string> nameBotas;
    std::vector<std::string> botasMesh;

    // Mesh and material are set on separate components, and either reference may be empty.
    engine::Ref<engine::MeshFilter> espadaMeshFilter;
    engine::Ref<engine::MeshRenderer> espadaMeshRenderer;
    std::vector<std::string> nameEspada;
    std::vector<std::string> espadaMesh;
    engine::Ref<engine::MeshFilter> lanzaMeshFilter;
    engine::Ref<engine::MeshRenderer> lanzaMeshRenderer;
    std::vector<std::string> nameLanza;
    std::vector<std::string> lanzaMesh;
    engine::Ref<engine::MeshFilter> arcoMeshFilter;
    engine::Ref<engine::MeshRenderer> arcoMeshRenderer;
    std::vector<std::string> nameArco;
    std::vector<std::string> arcoMesh;

    // Indexed by item level - 1, shared by every slot.
    std::vector<std::string> materialEmit;

    void ActualizarSkinCasco(const SlotInfo& item);
    void ActualizarSkinPechera(const SlotInfo& item);
    void ActualizarSkinPants(const SlotInfo& item);
    void ActualizarSkinGuantes(const SlotInfo& item);
    void ActualizarSkinBotas(const SlotInfo& item);
    void ActualizarSkinEspada(const SlotInfo& item);
    void ActualizarSkinArco(const SlotInfo& item);
    void ActualizarSkinLanza(const SlotInfo& item);

    // Neither helper reports a miss: a nombre absent from names leaves the renderer as it was.
    void FijarMesh(engine::SkinnedMeshRenderer* renderer, const std::vector<std::string>& names,
                   const std::vector<std::string>& meshes, const std::string& nombre, int lvl);
    void FijarMeshArma(engine::MeshFilter* filter, engine::MeshRenderer* renderer, const std::vector<std::string>& names,
                       const std::vector<std::string>& meshes, const std::string& nombre, int lvl);
};

}  // namespace gatefall
