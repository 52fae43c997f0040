// Trigger and contact events: after each Bullet step the world reads the touching pairs from
// Bullet's contact manifolds, compares them with the previous step's and delivers enter, stay,
// exit and contact-began events, in the order of the pairs' collider serials.
#include <algorithm>
#include <exception>
#include <utility>

#include "core/scene_object.h"
#include "log/log.h"
#include "physics/world_impl.h"

namespace carpark {

using namespace physics_detail;

namespace {

// Enter, stay and exit are for pairs with a trigger. A solid pair gets only `contact`, once, when
// it begins.
enum class EventKind { enter, stay, exit, contact };

// Handlers run while later events are still waiting, so the colliders and body are held as Refs
// and looked up again at delivery.
struct Side {
    Ref<Collider> self, other;
    Ref<Rigidbody> otherBody;
    Contact contact;  // contact events only; the pointers are filled in at delivery
};

// sides[0] is told about the pair as the collider with the lower serial sees it, sides[1] as the
// other does.
struct Event {
    EventKind kind;
    Side sides[2];
};

// Linear velocity plus spin about the centre of mass, both from before the step. At rest but
// spinning at (0, 2, 0), a point 3 m along x from the centre moves at (0, 0, -6). A collider
// without a body counts as still.
Vec3 pointVelocity(const ColliderRecord& r, Vec3 at) {
    if (!r.owner) return Vec3(0.0f);
    const BodyRecord& b = *r.owner;
    return b.preVelocity + glm::cross(b.preAngularVelocity, at - b.preCentre);
}

Side makeSide(const Ref<Collider>& self, const Ref<Collider>& other,
              const Ref<Rigidbody>& otherBody) {
    Side s;
    s.self = self;
    s.other = other;
    s.otherBody = otherBody;
    return s;
}

Event pairEvent(EventKind kind, const PairState& p) {
    return Event{kind, {makeSide(p.a, p.b, p.bodyB), makeSide(p.b, p.a, p.bodyA)}};
}

Ref<Rigidbody> bodyOf(const ColliderRecord& r) {
    return r.owner ? Ref<Rigidbody>(r.owner->rigidbody) : Ref<Rigidbody>();
}

// `components` is scratch space, kept by the caller so that each delivery need not allocate.
void deliver(EventKind kind, Side& side, std::vector<Ref<Component>>& components) {
    Collider* self = side.self.get();
    Collider* other = side.other.get();
    // An earlier handler may have destroyed either collider; the event is then dropped for this
    // side.
    if (!self || !other) return;
    side.contact.collider = self;
    side.contact.otherCollider = other;
    side.contact.otherObject = &other->object();
    side.contact.otherBody = side.otherBody.get();

    // The collider's object hears first, then its body's object if that is a different one, so a
    // collider on the body's own object is not told twice.
    Ref<SceneObject> receivers[2] = {Ref<SceneObject>(self->object()), nullptr};
    if (Rigidbody* body = self->attachedRigidbody(); body && &body->object() != &self->object())
        receivers[1] = Ref<SceneObject>(body->object());
    for (auto& receiver : receivers) {
        SceneObject* object = receiver.get();
        if (!object) continue;
        components.clear();
        // A copy of the list, because a handler may add or remove components while it is being
        // walked.
        for (const auto& c : object->components()) components.emplace_back(c.get());
        for (auto& ref : components) {
            Component* c = ref.get();
            // Checked before each call, since the previous handler may have disabled this
            // component or destroyed one of the colliders.
            if (!c || !c->isActiveAndEnabled() || !side.self || !side.other) continue;
            try {
                switch (kind) {
                    case EventKind::enter:
                        c->onTriggerBegan(*other);
                        break;
                    case EventKind::stay:
                        c->onTriggerOngoing(*other);
                        break;
                    case EventKind::exit:
                        c->onTriggerEnded(*other);
                        break;
                    case EventKind::contact:
                        c->onContact(side.contact);
                        break;
                }
            } catch (const std::exception& e) {
                // One failing handler is logged and the remaining components still get the event.
                logger().exception(e.what(), c->describe());
            }
        }
    }
}

}  // namespace

namespace {
// The entry for `key` in the list kept by key, added when missing.
Touch& touchFor(std::vector<std::pair<PairKey, Touch>>& touches, const PairKey& key) {
    // Keeps the list sorted by key, which the merge in deliverEvents depends on. The returned
    // reference holds only until the next insertion.
    auto at = std::lower_bound(touches.begin(), touches.end(), key,
                               [](const auto& entry, const PairKey& k) { return entry.first < k; });
    if (at == touches.end() || at->first != key) at = touches.insert(at, {key, Touch{}});
    return at->second;
}
}  // namespace

// Works in three stages: gather this step's touches from the manifolds, merge them with `touching`
// into events and the next state, then deliver. Handlers run only in the last stage, so they
// cannot disturb the lists being walked.
void PhysicsWorld::Impl::deliverEvents() {
    auto& current = touches;
    current.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        // Bullet keeps a manifold while the bounds overlap, even when the shapes have no contact
        // points.
        if (count == 0) continue;
        ColliderRecord* r0 = colliderAt(m->getBody0(), m->getContactPoint(0).m_index0);
        ColliderRecord* r1 = colliderAt(m->getBody1(), m->getContactPoint(0).m_index1);
        if (!r0 || !r1 || r0 == r1) continue;
        // The lower serial is always `a`: serials 9 and 4 give the key {4, 9} with 4 as `a`,
        // whichever order Bullet reports them in. Several manifolds of one pair thus add to the
        // same Touch.
        const bool swapped = r0->serial > r1->serial;
        Touch& t = touchFor(
            current, swapped ? PairKey{r1->serial, r0->serial} : PairKey{r0->serial, r1->serial});
        if (!t.a) {
            t.a = swapped ? r1 : r0;
            t.b = swapped ? r0 : r1;
            t.minSeparation = m->getContactPoint(0).getDistance();
        }
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            t.minSeparation = std::min(t.minSeparation, p.getDistance());
            // Bullet's normal points from body 1 towards body 0.
            const Vec3 normal = toVec(p.m_normalWorldOnB);
            // The points are as `a` sees them: on b's surface, with the normal towards `a`. When
            // swapped, `a` is Bullet's body 1, so the point comes from body 0 and the normal is
            // turned round.
            if (swapped)
                t.pointsForA.push_back({toVec(p.getPositionWorldOnA()), -normal, p.getDistance()});
            else
                t.pointsForA.push_back({toVec(p.getPositionWorldOnB()), normal, p.getDistance()});
        }
    }

    std::vector<Event> events;
    auto& next = nextTouching;
    next.clear();
    auto inWorld = [&](const Ref<Collider>& c) { return c && colliderIndex.count(c.get()) != 0; };
    auto was = touching.begin();
    auto now = current.begin();
    // Merges two lists sorted by key. With {1,2}, {3,4} before and {1,2}, {2,5} now, the first
    // pair goes on, {2,5} is new and {3,4} is missing.
    while (was != touching.end() || now != current.end()) {
        const bool onlyOld =
            now == current.end() || (was != touching.end() && was->first < now->first);
        if (onlyOld) {
            // Apart, unless both are still in the world and the points went missing only briefly.
            PairState p = was->second;
            // With a grace of 3, a pair is kept for two steps without points and ends on the
            // third; touching again resets the count. If either collider has left the world it
            // ends at once. A solid pair ends without an event.
            if (inWorld(p.a) && inWorld(p.b) && ++p.missed < kTouchGraceSteps) {
                if (p.trigger) events.push_back(pairEvent(EventKind::stay, p));
                next.emplace_back(was->first, p);
            } else if (p.trigger) {
                events.push_back(pairEvent(EventKind::exit, p));
            }
            ++was;
            continue;
        }
        const bool wasTouching = was != touching.end() && was->first == now->first;
        Touch& t = now->second;
        PairState p{t.a->collider,
                    t.b->collider,
                    bodyOf(*t.a),
                    bodyOf(*t.b),
                    t.a->trigger || t.b->trigger,
                    0};
        // A trigger is entered once the shapes overlap; a solid contact begins as soon as Bullet
        // sees the pair within its breaking distance, so the approach speed is the one before
        // the solver stopped it.
        if (wasTouching) {
            if (p.trigger) events.push_back(pairEvent(EventKind::stay, p));
            next.emplace_back(now->first, p);
        } else if (!p.trigger || t.minSeparation <= 0.0f) {
            // A trigger pair at separation 0.02 is not recorded, so it is tried again next step
            // and entered once it reaches 0 or less. After that it stays until its points are
            // gone, not merely until the separation turns positive.
            next.emplace_back(now->first, p);
            Event e = pairEvent(p.trigger ? EventKind::enter : EventKind::contact, p);
            if (!p.trigger) {
                Contact& ca = e.sides[0].contact;
                Contact& cb = e.sides[1].contact;
                ca.points = t.pointsForA;
                // Moves each point to a's surface for the other side: a point at height 0 with an
                // upward normal and separation -0.1 becomes one at -0.1 with a downward normal.
                for (const auto& q : t.pointsForA)
                    cb.points.push_back(
                        {q.point + q.normal * q.separation, -q.normal, q.separation});
                const ContactPoint& first = t.pointsForA.front();
                // Halfway between the two surfaces, so both sides measure velocity at the same
                // point.
                const Vec3 at = first.point + first.normal * (first.separation * 0.5f);
                ca.normal = first.normal;
                cb.normal = -first.normal;
                // If `a` drives at (12, 0, 0) into a static wall, its side gets (12, 0, 0), the
                // wall's side (-12, 0, 0), and both a speed of 12.
                ca.relativeVelocity = pointVelocity(*t.a, at) - pointVelocity(*t.b, at);
                cb.relativeVelocity = -ca.relativeVelocity;
                ca.relativeSpeed = cb.relativeSpeed = glm::length(ca.relativeVelocity);
            }
            events.push_back(std::move(e));
        }
        if (wasTouching) ++was;
        ++now;
    }
    // The new state is in place before any handler runs; the events carry their own copies and do
    // not refer to these lists.
    std::swap(touching, next);

    std::vector<Ref<Component>> components;
    for (auto& e : events)
        for (auto& side : e.sides) deliver(e.kind, side, components);
}

}  // namespace carpark
