#include "TestComponent.h"

ITestComponent::~ITestComponent() = default;
