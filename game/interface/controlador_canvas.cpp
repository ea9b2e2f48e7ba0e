#include "game/interface/controlador_canvas.hpp"

#include "engine/scene/reflection.hpp"
#include "engine/ui/ui.hpp"
#include "engine/scene/world.hpp"
#include "game/events/narration.hpp"
#include "game/interface/consumibles_interfaz.hpp"
#include "game/interface/cooldawn_ui.hpp"
#include "game/interface/inventario.hpp"
#include "game/interface/monedas_interfaz.hpp"
#include "game/player/combo_manager.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/habilidades_player.hpp"
#include "game/player/logica_vida.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

engine::Single<ControladorCanvas> ControladorCanvas::Instance;

namespace {

// Null both when there is no warrior and when his skills reference is empty, so the three skill
// buttons need only one check.
HabilidadesPlayer* Habilidades() {
    ControlPersonaje* p = ControlPersonaje::Instance.get();
    return p ? p->habilidadesPlayer.get() : nullptr;
}

}  // namespace

void ControladorCanvas::onCreate() {
    // A second screen stays as it is, but the warrior and the counters keep talking to
    // the first.
    if (!Instance) Instance = this;
    Escuchar();
}

void ControladorCanvas::Escuchar() {
    // Every copy listens, but only the one the warrior would have found answers.
    auto mia = [this] { return Instance.get() == this; };
    engine::World& w = world();
    oidos_.push_back(Listen<events::WarriorStarts>(w, [this, mia](const events::WarriorStarts& e) {
        if (mia()) e.warrior->joystick = joystick;
    }));
    oidos_.push_back(Listen<events::Dash>(w, [this, mia](const events::Dash& e) {
        if (mia() && cooldawnDashUI) cooldawnDashUI->startCooldawn(e.cooldown);
    }));
    oidos_.push_back(Listen<events::Skill>(w, [this, mia](const events::Skill& e) {
        if (!mia()) return;
        ControlPersonaje* p = ControlPersonaje::Instance.get();
        if (e.name == "Giro") {
            if (cooldawnCuadradoUI) cooldawnCuadradoUI->startCooldawn(e.cooldown);
        } else if (e.name == "SlashProyectil") {
            if (!cooldawnTrianguloUI) return;
            cooldawnTrianguloUI->startCooldawn(e.cooldown);
            // The slash is thrown standing: no walking until the attack state is left.
            if (p) p->estaAtacando = true;
        } else if (e.name == "AreaSol") {
            if (!cooldawnCirculoUI) return;
            cooldawnCirculoUI->startCooldawn(e.cooldown);
            // The area attack is aimed where the warrior already faces: no walking, no turning.
            if (p) {
                p->estaAtacando = true;
                p->noRotar = true;
            }
        }
    }));
    oidos_.push_back(Listen<events::HealthBar>(w, [this, mia](const events::HealthBar& e) {
        if (mia() && barraDeVida) barraDeVida->setFillAmount(e.fill);
    }));
    oidos_.push_back(Listen<events::PotionRefused>(w, [this, mia](const events::PotionRefused& e) {
        if (!mia()) return;
        if (txtNumPociones) txtNumPociones->setText(std::to_string(e.held));
        if (btnPocionHP) btnPocionHP->setInteractable(e.held > 0);
    }));
    oidos_.push_back(Listen<events::LivesShown>(w, [this, mia](const events::LivesShown& e) {
        if (!mia()) return;
        if (txtNumVidas) txtNumVidas->setText(std::to_string(e.lives));
        const bool sinVidas = e.lives <= 0;
        if (btnRevivir) btnRevivir->setInteractable(!sinVidas);
        // Without lives the only way back is the advert that grants one.
        if (btnAnuncio) btnAnuncio->gameObject().setActive(sinVidas);
        // The field, not GetPocionHp (which saves): this may run before the store has set up
        // a new game, and a record written then would be taken for an old save to back up.
        const GuardarYCargar* datos = GuardarYCargar::Instance.get();
        if (btnPocionHP && datos) btnPocionHP->setInteractable(datos->pocionHP > 0);
    }));
    oidos_.push_back(Listen<events::GameOverAsked>(w, [this, mia](const events::GameOverAsked&) {
        if (!mia() || !gameOver) return;
        gameOver->setActive(true);
        Raise(world(), events::GameOverShown{});
    }));
    oidos_.push_back(Listen<events::EnemyDies>(w, [this, mia](const events::EnemyDies& e) {
        if (mia() && e.coins && uiMonedas) uiMonedas->ActulizarTxt();
    }));
}

void ControladorCanvas::BtnAtackBasic() {
    if (ComboManager* combo = ComboManager::instance.get()) combo->AtaqueBasico();
}

void ControladorCanvas::BtnDashPj() {
    if (ControlPersonaje* p = ControlPersonaje::Instance.get()) p->Dash();
}

void ControladorCanvas::BtnCuadrado() {
    if (HabilidadesPlayer* h = Habilidades()) h->HabilidadGiro();
}

void ControladorCanvas::BtnTriangulo() {
    if (HabilidadesPlayer* h = Habilidades()) h->HabilidadSlashProyectil();
}

void ControladorCanvas::BtnCirculo() {
    if (HabilidadesPlayer* h = Habilidades()) h->HabilidadAreaSol();
}

void ControladorCanvas::BtnRevivir() {
    if (ControlPersonaje* p = ControlPersonaje::Instance.get()) p->RevivirPlayer();
}

void ControladorCanvas::BtnPotion() {
    ControlPersonaje* p = ControlPersonaje::Instance.get();
    if (!p) return;
    // The warrior's own reference comes first; the search for the component on him covers a
    // reference left unset.
    LogicaVida* vida = p->logicaVida ? p->logicaVida.get() : p->getComponent<LogicaVida>();
    // At full health a potion would be wasted, and a fallen warrior drinks nothing (as
    // with the skills, only a revival brings him back): the press does nothing at all.
    if (p->estaDead) return;
    if (!vida || !(vida->vida < vida->vidaMax)) return;
    vida->healPocionHP();
    // The counter is optional: without it the healing has still been done.
    if (pociones) pociones->ActulizarTxtPosion();
}

// The fight music ignores the time scale (it plays on under slow motion), so the pause
// panel holds it itself.
void ControladorCanvas::PausarGame() {
    world().setTimeScale(0);
    if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->PausarMusica();
}

void ControladorCanvas::QuitarPausaGame() {
    world().setTimeScale(1);
    if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->PlayMusica();
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::ControladorCanvas, "ControladorCanvas") {
    using C = gatefall::ControladorCanvas;
    t.field("cooldawnDashUI", &C::cooldawnDashUI).field("cooldawnCuadradoUI", &C::cooldawnCuadradoUI);
    t.field("cooldawnTrianguloUI", &C::cooldawnTrianguloUI).field("cooldawnCirculoUI", &C::cooldawnCirculoUI);
    t.field("joystick", &C::joystick).field("txtNumVidas", &C::txtNumVidas).field("barraDeVida", &C::barraDeVida);
    t.field("txtNumPociones", &C::txtNumPociones).field("btnPocionHP", &C::btnPocionHP);
    t.field("pociones", &C::pociones).field("gameOver", &C::gameOver);
    t.field("btnRevivir", &C::btnRevivir).field("btnAnuncio", &C::btnAnuncio);
    t.field("inventarioGame", &C::inventarioGame).field("uiMonedas", &C::uiMonedas);
    // The quoted names are separate from the C++ ones, so renaming a method leaves its op name as
    // it was.
    t.op("BtnAtackBasic", &C::BtnAtackBasic).op("BtnDashPj", &C::BtnDashPj);
    t.op("BtnCuadrado", &C::BtnCuadrado).op("BtnTriangulo", &C::BtnTriangulo).op("BtnCirculo", &C::BtnCirculo);
    t.op("BtnRevivir", &C::BtnRevivir).op("BtnPotion", &C::BtnPotion);
    t.op("PausarGame", &C::PausarGame).op("QuitarPausaGame", &C::QuitarPausaGame);
}
