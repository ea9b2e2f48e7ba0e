/*
 * Builds the summary lines as text and writes them into whichever widgets exist. Each line has its
 * own formatter, and EscribirTodas pairs every formatter with its widget, so both equipment
 * screens share the same wording.
 */
#include "game/interface/resumen_stats.hpp"

#include "engine/ui/ui.hpp"
#include "game/events/number_format.hpp"

namespace gatefall {

namespace {
std::string F(float v) { return NumberFormat::FloatText(v); }
}  // namespace

std::string ResumenStats::Atack(float atackMin, float atackMax) { return "Atk: (" + F(atackMin) + "-" + F(atackMax) + ")"; }
// The percent sign stands inside the brackets here but after them in ProbCrit and Def: 50 gives
// "Crit Atk: (50%)" against "Prob Crit: (50)%".
std::string ResumenStats::DmgCrit(float dmgCrit) { return "Crit Atk: (" + F(dmgCrit) + "%)"; }
std::string ResumenStats::ProbCrit(float probCrit) { return "Prob Crit: (" + F(probCrit) + ")%"; }
std::string ResumenStats::Hp(float hp) { return "HP: (" + F(hp) + ")"; }
std::string ResumenStats::Def(float def) { return "Def: (" + F(def) + ")%"; }
std::string ResumenStats::Vel(float vel) { return "Vel: (" + F(vel) + ")"; }

// A null widget is skipped, which lets a screen leave out lines it has no room for.
void ResumenStats::Escribir(engine::Text* txt, const std::string& linea) {
    if (txt) txt->setText(linea);
}

void ResumenStats::EscribirTodas(const Textos& txt, float atackMin, float atackMax, float dmgCrit, float probCrit,
                                 float hp, float def, float vel) {
    Escribir(txt.atack, Atack(atackMin, atackMax));
    Escribir(txt.dmgCrit, DmgCrit(dmgCrit));
    Escribir(txt.probCrit, ProbCrit(probCrit));
    Escribir(txt.hp, Hp(hp));
    Escribir(txt.def, Def(def));
    Escribir(txt.vel, Vel(vel));
}

}  // namespace gatefall
