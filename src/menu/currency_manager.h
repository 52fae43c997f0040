// The wallet's run-wide holder: the first one created (or asked for) is kept across scene
// loads; a later one destroys its own object.
#pragma once
#include <cstdint>

#include "core/component.h"
#include "core/ref.h"
#include "ui/graphics.h"

namespace carpark {

class CurrencyManager : public Component {
public:
    static PerEngine<int32_t> currencyValue;
    float durationOfCounting = 0.0f;
    Ref<Text> currencyIndicator;

    static CurrencyManager* Instance(Engine& engine);

    void onCreate() override;

private:
    static PerEngine<Ref<CurrencyManager>> _instance;
};

}  // namespace carpark
