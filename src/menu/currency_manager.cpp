#include "menu/currency_manager.h"

#include "core/engine.h"
#include "types/type_registry.h"

namespace carpark {

PerEngine<int32_t> CurrencyManager::currencyValue{0};
PerEngine<Ref<CurrencyManager>> CurrencyManager::_instance;

CurrencyManager* CurrencyManager::Instance() {
    if (!_instance.get() && Engine::hasCurrent()) {
        if (auto* found = Engine::current().findFirst<CurrencyManager>(true)) {
            _instance = found;
            found->object().engine().keepAcrossScenes(found->object());
        }
    }
    return _instance.get();
}

void CurrencyManager::onCreate() {
    CurrencyManager* kept = _instance.get();
    if (!kept) {
        _instance = this;
        object().engine().keepAcrossScenes(object());
    } else if (kept != this) {
        object().engine().destroy(object());
    }
}

namespace {
const bool registered =
    registerComponent<CurrencyManager>("CurrencyManager", [](TypeBuilder<CurrencyManager>& t) {
        t.classField("currencyValue", &CurrencyManager::currencyValue);
        t.field("durationOfCounting", &CurrencyManager::durationOfCounting);
        t.field("currencyIndicator", &CurrencyManager::currencyIndicator);
    });
}  // namespace

}  // namespace carpark
