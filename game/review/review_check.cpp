#include "game/review/review_check.hpp"

#include <memory>

#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "game/map/nivel_de_mapa_select.hpp"

namespace gatefall {

namespace {
constexpr int kNivelDeReview = 4;
constexpr float kEspera = 0.5f;
}  // namespace

void ReviewCheck::onStart() {
    NivelDeMapaSelect* seleccion = NivelDeMapaSelect::Instance.get();
    if (!seleccion || seleccion->NivelSeleccionado() != kNivelDeReview) return;
    _reviewManager = &engine::review::storeReview(world()).service();
    startRoutine(ComprobarReview());
}

engine::Routine ReviewCheck::ComprobarReview() {
    co_await engine::waitSeconds(kEspera);
    // The store answers from a later frame, maybe after this routine has ended with its
    // object: what the answer writes lives as long as the answer.
    struct Respuesta {
        bool lista = false;
        std::optional<engine::review::ReviewInfo> info;
        engine::review::ReviewErrorCode error = engine::review::ReviewErrorCode::NoError;
    };
    auto pedida = std::make_shared<Respuesta>();
    _reviewManager->requestReviewFlow([pedida](std::optional<engine::review::ReviewInfo> info,
                                               engine::review::ReviewErrorCode error) {
        pedida->info = info;
        pedida->error = error;
        pedida->lista = true;
    });
    // Polled a frame at a time: a capturing lambda in a co_await expression is freed twice
    // by this compiler's coroutines.
    while (!pedida->lista) co_await engine::nextFrame();
    if (pedida->error != engine::review::ReviewErrorCode::NoError || !pedida->info) co_return;
    _playReviewInfo = pedida->info;
    auto lanzada = std::make_shared<bool>(false);
    _reviewManager->launchReviewFlow(*_playReviewInfo, [lanzada] { *lanzada = true; });
    while (!*lanzada) co_await engine::nextFrame();
    _playReviewInfo.reset();
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::ReviewCheck, "ReviewCheck") {}
