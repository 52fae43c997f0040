/*
 * Assembles ready-made scene objects from components. The car and the obstacle field are set up
 * completely first and handed to bringToLife last, so they start with their final pose, mass and
 * sizes.
 */
#include "vehicle/car_builder.h"

#include "physics/physics_world.h"
#include "vehicle/car_controller.h"

namespace carpark {

CarController& buildCar(Engine& engine, Vec3 groundPoint, Quat rotation) {
    SceneObject& car = engine.createObject("Car", nullptr, true);
    // Unloaded, the mounts would stand 0.3 + 0.3 + 0.34 = 0.94 m up; the springs sag about 9.81 /
    // (4 * 20) = 0.12 m under the weight, which leaves 0.82 m.
    car.transform().setPosition(groundPoint + Vec3(0, kCarRideHeight, 0));
    car.transform().setRotation(rotation);
    auto& body = car.addComponent<Rigidbody>();
    body.mass = 1200.0f;
    body.centreOfMass = Vec3(0, -0.3f, 0);
    body.angularDrag = 0.1f;
    auto& chassis = car.addComponent<BoxCollider>();
    chassis.size = Vec3(1.8f, 1.25f, 4.2f);
    auto& controller = car.addComponent<CarController>();
    engine.bringToLife(car);
    return controller;
}

SceneObject& buildGround(Engine& engine) {
    SceneObject& ground = engine.createObject("Ground");
    ground.addComponent<GroundCollider>();
    return ground;
}

SceneObject& buildObstacleField(Engine& engine, int count) {
    SceneObject& field = engine.createObject("Obstacles", nullptr, true);
    constexpr int kPerRow = 10;
    for (int i = 0; i < count; ++i) {
        const int row = i / kPerRow, column = i % kPerRow;
        const float side = column % 2 == 0 ? -1.0f : 1.0f;
        // Sizes repeat every five boxes: i = 3 gives 21 % 5 = 1, so 1.5 m. Half the size as height
        // rests the box on the ground.
        const float size = 1.0f + static_cast<float>((i * 7) % 5) * 0.5f;
        SceneObject& box = engine.createObject("Obstacle" + std::to_string(i), &field, true);
        box.transform().setPosition(Vec3(side * (12.0f + static_cast<float>(column / 2) * 4.0f),
                                         size * 0.5f, static_cast<float>(row) * 6.0f - 30.0f));
        box.addComponent<BoxCollider>().size = Vec3(size);
    }
    engine.bringToLife(field);
    return field;
}

}  // namespace carpark
