// placeholder so the run library is never empty
