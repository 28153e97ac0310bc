/*
 * Forwards static input queries and commands to the InputService of whichever engine is current.
 * Each call looks the service up afresh through service() and keeps no pointer, so a change of
 * engine takes effect at the next call. Without an engine, queries answer with neutral values and
 * commands do nothing.
 */
#include "platform/input/Input.h"

#include "platform/input/InputService.h"
#include "platform/scene/Engine.h"

namespace Platform {

// The other methods all go through here and must test the result for null before using it.
InputService* Input::service() {
    Engine* engine = Engine::TryCurrent();
    return engine != nullptr ? &engine->Service<InputService>() : nullptr;
}

int Input::touchCount() {
    InputService* input = service();
    return input != nullptr ? input->touchCount() : 0;
}

Touch Input::GetTouch(int index) {
    InputService* input = service();
    // Without an engine touchCount() is 0, so a loop over the touches never gets here; a direct
    // call still receives a default record.
    return input != nullptr ? input->GetTouch(index) : Touch{};
}

bool Input::GetKey(Key key) {
    InputService* input = service();
    return input != nullptr && input->GetKey(key);
}

bool Input::GetKeyDown(Key key) {
    InputService* input = service();
    return input != nullptr && input->GetKeyDown(key);
}

bool Input::GetKeyUp(Key key) {
    InputService* input = service();
    return input != nullptr && input->GetKeyUp(key);
}

bool Input::GetAction(Action action) {
    InputService* input = service();
    return input != nullptr && input->GetAction(action);
}

bool Input::GetActionDown(Action action) {
    InputService* input = service();
    return input != nullptr && input->GetActionDown(action);
}

bool Input::GetActionUp(Action action) {
    InputService* input = service();
    return input != nullptr && input->GetActionUp(action);
}

Vector2 Input::mousePosition() {
    InputService* input = service();
    return input != nullptr ? input->mousePosition() : Vector2{};
}

Vector2 Input::screenSize() {
    InputService* input = service();
    // Falls back to the default size and not to zero, so layout code that divides by the size
    // keeps working without an engine.
    return input != nullptr ? input->screenSize() : InputService::kDefaultScreenSize;
}

void Input::SetScreenSize(Vector2 size) {
    // A size set while no engine is current is dropped, not remembered for a later one.
    if (InputService* input = service()) {
        input->SetScreenSize(size);
    }
}

void Input::BeginTextInput() {
    if (InputService* input = service()) {
        input->BeginTextInput();
    }
}

void Input::EndTextInput() {
    if (InputService* input = service()) {
        input->EndTextInput();
    }
}

bool Input::isTextInputActive() {
    InputService* input = service();
    return input != nullptr && input->isTextInputActive();
}

std::string Input::inputString() {
    InputService* input = service();
    return input != nullptr ? input->inputString() : std::string();
}

} // namespace Platform
