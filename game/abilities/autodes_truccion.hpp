#pragma once
// The handle every pooled object carries: which pool it belongs to, how to give itself
// back, an optional timer that gives it back, and the floating label on the same object.
#include <functional>
#include <string>

#include "engine/scene/object.hpp"

namespace gatefall {

class TextFlotante;

class AutodesTruccion : public engine::Component {
public:
    bool automatica = false;
    float timeDestruccion = 1;
    int pool = 0;
    engine::Ref<::gatefall::TextFlotante> textFlotante;
    std::function<void(AutodesTruccion&)> desactivarAccion;

    engine::Routine Autodestruir();
    void IniciarAutodestruccion();
    void DesactivarObjeto(std::function<void(AutodesTruccion&)> desactivarAccionP);
    void DesactivarObj();
    void TextFlotante(const std::string& txt);

    void onEnable() override;
};

}  // namespace gatefall
