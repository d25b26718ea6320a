// Conversion run, log and undo.
