// The communication classes (Socket, Serial, SerialPort): their
// initializers, finalizers and property rows, and the serial ports' poll in
// the main loop. Called once the built-in classes are registered.
#pragma once

namespace quil {

// Installs once; later calls do nothing.
void installCommClasses();

}  // namespace quil
