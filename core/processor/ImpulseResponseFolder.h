#pragma once

// The built-in impulse-response folder the user files folder gets on the first start.
namespace ImpulseResponseFolder
{
// Unpacks the built-in impulse-response folder into the user files folder when the folder is missing. Any thread;
// one unpack at a time.
void installIfMissing();
} // namespace ImpulseResponseFolder
