#pragma once
// The six summary lines the warrior's and the dog's equipment screens write.
#include <string>

namespace engine {
class Text;
}

namespace gatefall {

class ResumenStats {
public:
    // Each number in the general text form of a float (33 gives "33", 3.5 gives "3.5").
    static std::string Atack(float atackMin, float atackMax);
    static std::string DmgCrit(float dmgCrit);
    static std::string ProbCrit(float probCrit);
    static std::string Hp(float hp);
    static std::string Def(float def);
    static std::string Vel(float vel);
    static void Escribir(engine::Text* txt, const std::string& linea);

    // The six lines at once, each text optional.
    struct Textos {
        engine::Text *atack, *dmgCrit, *probCrit, *hp, *def, *vel;
    };
    static void EscribirTodas(const Textos& txt, float atackMin, float atackMax, float dmgCrit, float probCrit,
                              float hp, float def, float vel);
};

}  // namespace gatefall
