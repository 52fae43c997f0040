// Physics layers: every scene object sits on one layer, 0 to 31. The collision matrix says
// which pairs of layers collide (and so make contacts and trigger events); a layer mask picks
// the layers a query looks at.
#pragma once
#include <cstdint>
#include <cstring>

namespace carpark {

// Signed, as scenes write them: -1 is every layer.
using LayerMask = int32_t;
inline constexpr int kLayerCount = 32;
inline constexpr LayerMask kAllLayers = -1;

// A layer outside 0…31 counts as layer 0.
constexpr int validLayer(int layer) {
    return layer >= 0 && layer < kLayerCount ? layer : 0;
}
constexpr LayerMask layerBit(int layer) {
    return static_cast<LayerMask>(1u << validLayer(layer));
}
inline bool inLayerMask(LayerMask mask, int layer) {
    return layer >= 0 && layer < kLayerCount && (static_cast<uint32_t>(mask) >> layer & 1u);
}

class CollisionMatrix {
public:
    // Every pair collides until told otherwise.
    CollisionMatrix() {
        for (auto& row : rows_) row = kAllLayers;
    }
    bool collides(int a, int b) const { return (rows_[validLayer(a)] & layerBit(b)) != 0; }
    void setCollides(int a, int b, bool collide) {
        a = validLayer(a);
        b = validLayer(b);
        if (collide) {
            rows_[a] |= layerBit(b);
            rows_[b] |= layerBit(a);
        } else {
            rows_[a] &= ~layerBit(b);
            rows_[b] &= ~layerBit(a);
        }
    }
    // The layers that layer `a` collides with.
    LayerMask row(int a) const { return rows_[validLayer(a)]; }
    // As bytes: the world compares its matrix with the applied one several times a step.
    bool operator==(const CollisionMatrix& other) const {
        return std::memcmp(rows_, other.rows_, sizeof rows_) == 0;
    }

private:
    LayerMask rows_[kLayerCount];
};

}  // namespace carpark
