// placeholder so the batch library is never empty
