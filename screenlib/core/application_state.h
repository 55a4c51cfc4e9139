// The application's own state as the library holds it: a base the
// application derives its state from, so that its callbacks (menu choices,
// hot keys, hooks), which the library calls with itself only, find that
// state again by its type. The library never looks inside.
#pragma once

namespace keb {

class ApplicationState {
 public:
  virtual ~ApplicationState() = default;

 protected:
  ApplicationState() = default;
  ApplicationState(const ApplicationState&) = default;
  ApplicationState& operator=(const ApplicationState&) = default;
};

}  // namespace keb
