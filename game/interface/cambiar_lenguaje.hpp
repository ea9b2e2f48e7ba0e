#pragma once
// The language choice: the language buttons call CambioIdioma with the index of their
// locale in the list the localisation offers (0 English, 1 Spanish); the choice is kept in
// the saved game and brought back whenever a scene with this object starts.
#include "engine/scene/object.hpp"

namespace gatefall {

class CambiarLenguaje : public engine::Component {
public:
    // Selects the available locale at `indice`. An index outside the list (the -1 of a
    // new game) selects nothing: the current locale stays.
    void idiomaSelect(int indice);
    // Selects the locale, then stores the choice in the saved game and saves it, even
    // when that locale was already the selected one.
    void CambioIdioma(int indice);
    // Selects the saved choice.
    void CargaLocal();
    // Writes "Ingles" or "Español" to the log for the first two locales, nothing else.
    void GetIdioma();

    // A player who chose a language gets it back 0.1 s into the scene; before any choice
    // the localisation keeps the locale it chose itself.
    void onStart() override;
};

}  // namespace gatefall
