// Inside the page's module, before main: the page is the program's terminal. Each read of
// standard input takes its bytes from one line of what the person typed in the form
// (Module.readLine, asked at the moment the program waits for a line), and every byte the program
// writes reaches Module.written as it is, standard output (1) and error (2) apart. Standard input
// and output stay terminals, so the program takes the figures as typed by hand, the way its screen
// form does. The device /figures.txt is read the same way, a loaded file's lines in turn: opened
// as the program's file of figures, it is read as a file, not as keys.
Module['preRun'] = [].concat(Module['preRun'] || [], function() {
  // What is left of the line last given: a read takes no more than it asks for, and the rest waits
  // for the next read, however long the line.
  var held = new Uint8Array(0);
  var lineEnd = 10;
  function read(stream, buffer, offset, length) {
    if (!held.length) held = Module['readLine']();
    // The line end goes in a read of its own, after everything before it has been taken: a run
    // that ends with it still held stopped inside the line.
    var before =
        held.length > 1 && held[held.length - 1] === lineEnd ? held.length - 1 : held.length;
    var count = Math.min(length, before);
    buffer.set(held.subarray(0, count), offset);
    held = held.subarray(count);
    return count;
  }
  Module['insideLine'] = function() {
    return held.length > 0;
  };
  TTY.stream_ops.read = read;
  TTY.stream_ops.write = function(stream, buffer, offset, length) {
    var fd = stream.tty.ops === TTY.default_tty1_ops ? 2 : 1;
    Module['written'](fd, buffer.slice(offset, offset + length));
    return length;
  };
  var figuresDevice = FS.makedev(64, 0);
  FS.registerDevice(figuresDevice, {read: read});
  FS.mkdev('/figures.txt', figuresDevice);
});
