// placeholder so the app library is never empty
