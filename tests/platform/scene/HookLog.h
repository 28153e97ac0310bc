/*
 * Gives tests a component that appends labelled entries to the caller's vector, so that components
 * sharing one vector show their order among each other.
 */
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

#include <string>
#include <vector>

namespace TestSupport {

/// Records every lifecycle hook it receives as "<label>.<Hook>" into a shared log.
class HookLog : public Platform::Component {
public:
    HookLog(std::vector<std::string>& target, std::string name) : log(target), label(std::move(name)) {}

    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void FixedUpdate() override {
        if (recordFrames) {
            Add("FixedUpdate");
        }
    }
    void Update() override {
        if (recordFrames) {
            Add("Update");
        }
    }
    void LateUpdate() override {
        if (recordFrames) {
            Add("LateUpdate");
        }
    }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void OnApplicationFocus(bool focus) override { Add(focus ? "Focus" : "Blur"); }

    // Gates only the three per-frame hooks; off by default, so running frames does not fill a log
    // meant for lifecycle order.
    bool recordFrames = false;

private:
    void Add(const char* hook) { log.push_back(label + "." + hook); }
    // Not owned: it must outlive the component, whose OnDisable and OnDestroy still write to it.
    std::vector<std::string>& log;
    std::string label;
};

} // namespace TestSupport
