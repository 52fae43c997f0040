/*
 * Keeps one currency manager for each engine. Instance and onCreate both claim through _instance,
 * so it makes no difference which of them comes first.
 */
#include "menu/currency_manager.h"

#include "core/type_registry.h"
#include "engine/engine.h"
#include "engine/first_instance.h"

namespace carpark {

// The value belongs to the engine and not to a component, so it starts at 0 and does not depend on
// which holder survives.
PerEngine<int32_t> CurrencyManager::currencyValue{0};
PerEngine<Ref<CurrencyManager>> CurrencyManager::_instance;

CurrencyManager* CurrencyManager::Instance(Engine& engine) {
    return claimWhenAskedFor(_instance, engine);
}

void CurrencyManager::onCreate() {
    claimFirstInstance(_instance, *this, InstanceLifetime::run);
}

void registerCurrencyManager() {
    registerComponent<CurrencyManager>("CurrencyManager", [](TypeBuilder<CurrencyManager>& t) {
        t.classField("currencyValue", &CurrencyManager::currencyValue);
        t.field("durationOfCounting", &CurrencyManager::durationOfCounting);
        t.field("currencyIndicator", &CurrencyManager::currencyIndicator);
    });
}

}  // namespace carpark
