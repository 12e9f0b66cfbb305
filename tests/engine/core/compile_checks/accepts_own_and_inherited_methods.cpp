// expect: compiles
// The control: a component's own methods and those it inherits compile.
#include "InvokeSnippet.h"

using namespace snippet;

struct Pilot : Robot {
    void Use() {
        Invoke(this, &Pilot::Use, 0.1f);
        Invoke(this, &Robot::Steer, 0.1f);
        Invoke(this, &Rider::Boost, 0.1f);
        InvokeRepeating(this, &Rider::Land, 0, 0.5f);
        CancelInvoke(this, &Rider::Boost);
        CancelInvoke();
        [[maybe_unused]] bool pending = IsInvoking(this, &Robot::Steer);
    }
};

void FromOutside(Robot* robot) {
    robot->Invoke(robot, &Rider::Boost, 1);
}

int main() {}
