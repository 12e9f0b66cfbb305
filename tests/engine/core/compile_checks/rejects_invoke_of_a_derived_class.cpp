// expect-error: Rider::Invoke(snippet::Rider*&, void (snippet::Robot::*)(), int)
// A method of a derived class on an object known only as its base.
#include "InvokeSnippet.h"

using namespace snippet;

void Use(Rider* rider) {
    rider->Invoke(rider, &Robot::Steer, 0);
}
